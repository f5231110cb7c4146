#include "scenes/gameplay/animal_models.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "animals/DamageManager.h"
#include "animals/dinoDie.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "scenes/gameplay/gameplay_sound.h"
#include "scenes/gameplay/animal_behaviour.h"
#include "scenes/gameplay/parts.h"

namespace scenes::gameplay {
namespace {

hs::Color rgb(int r, int g, int b) {
  return hs::Color::from_bytes(r, g, b);
}

const std::vector<AnimalSpecies> kSpecies = {
    {"gazelle",
     {0.35f, 0.45f, 0.9f},
     0.6f,
     0.35f,
     0.18f,
     rgb(193, 154, 107),
     60,
     10,
     "Huntable",
     "Horns"},
    {"deer",
     {0.4f, 0.55f, 1.1f},
     0.8f,
     0.45f,
     0.22f,
     rgb(150, 100, 60),
     80,
     12,
     "Huntable",
     "Antlers"},
    {"rabbit",
     {0.18f, 0.2f, 0.35f},
     0.1f,
     0.0f,
     0.12f,
     rgb(160, 140, 120),
     20,
     8,
     "Huntable",
     "Ears"},
    {"wolf",
     {0.35f, 0.4f, 1.0f},
     0.5f,
     0.15f,
     0.22f,
     rgb(110, 110, 115),
     90,
     15,
     "Predator",
     "Tail"},
    {"hyena",
     {0.4f, 0.45f, 1.0f},
     0.55f,
     0.2f,
     0.25f,
     rgb(150, 130, 90),
     90,
     15,
     "Predator",
     "Tail"},
    {"lion",
     {0.55f, 0.65f, 1.6f},
     0.6f,
     0.2f,
     0.35f,
     rgb(200, 160, 90),
     150,
     25,
     "Predator",
     "Mane"},
    {"lioness",
     {0.5f, 0.55f, 1.5f},
     0.6f,
     0.2f,
     0.3f,
     rgb(205, 170, 110),
     130,
     22,
     "Predator",
     "Tail"},
    {"white_tiger",
     {0.55f, 0.6f, 1.8f},
     0.6f,
     0.2f,
     0.33f,
     rgb(235, 235, 230),
     160,
     30,
     "Predator",
     "Tail"},
    {"leopard",
     {0.4f, 0.45f, 1.3f},
     0.5f,
     0.2f,
     0.26f,
     rgb(215, 175, 90),
     110,
     20,
     "Predator",
     "Tail"},
    {"giraffe",
     {0.7f, 0.9f, 1.6f},
     1.8f,
     2.0f,
     0.35f,
     rgb(215, 160, 70),
     160,
     25,
     "Huntable",
     "Horns"},
    {"dromedary",
     {0.7f, 0.8f, 1.8f},
     1.2f,
     0.9f,
     0.35f,
     rgb(190, 150, 100),
     150,
     20,
     "Huntable",
     "Hump"},
    {"elephant",
     {1.6f, 1.8f, 3.0f},
     1.4f,
     0.0f,
     0.9f,
     rgb(130, 125, 120),
     240,
     40,
     "Huntable",
     "Trunk"},
    {"hippopotamus",
     {1.3f, 1.2f, 3.0f},
     0.5f,
     0.0f,
     0.8f,
     rgb(120, 100, 110),
     210,
     35,
     "Predator",
     "Tusks"},
    {"rhinoceros",
     {1.2f, 1.3f, 3.0f},
     0.7f,
     0.0f,
     0.7f,
     rgb(140, 135, 130),
     210,
     35,
     "Predator",
     "Horn"},
    {"fox",
     {0.22f, 0.28f, 0.65f},
     0.3f,
     0.1f,
     0.15f,
     rgb(200, 100, 40),
     40,
     10,
     "Huntable",
     "Tail"},
    {"stag",
     {0.45f, 0.6f, 1.3f},
     0.9f,
     0.5f,
     0.25f,
     rgb(130, 85, 50),
     100,
     15,
     "Huntable",
     "Antlers"},
    {"bear", {0.9f, 1.0f, 1.8f}, 0.6f, 0.15f, 0.45f, rgb(90, 60, 40), 180, 30, "Predator", "Ears"},
    {"zebra",
     {0.55f, 0.7f, 1.6f},
     0.8f,
     0.5f,
     0.3f,
     rgb(240, 240, 240),
     120,
     15,
     "Huntable",
     "Mane"},
    {"gorilla", {0.8f, 1.0f, 0.8f}, 0.5f, 0.05f, 0.35f, rgb(50, 50, 55), 160, 30, "Predator", ""},
    {"boar",
     {0.45f, 0.5f, 1.1f},
     0.35f,
     0.05f,
     0.3f,
     rgb(90, 70, 60),
     100,
     15,
     "Predator",
     "Tusks"},
    {"tiger",
     {0.55f, 0.6f, 1.8f},
     0.6f,
     0.2f,
     0.33f,
     rgb(220, 130, 40),
     160,
     30,
     "Predator",
     "Tail"},
    {"chimpanzee",
     {0.45f, 0.6f, 0.5f},
     0.45f,
     0.05f,
     0.22f,
     rgb(60, 45, 35),
     80,
     20,
     "Huntable",
     ""},
};

// The rotation that turns a part's up axis toward `dir`, which lies in the up-forward plane.
hs::Quat tilt_towards(hs::Vec3 dir) {
  float degrees = std::atan2(dir.z, dir.y) * hs::kRad2Deg;
  hs::Quat q = hs::Quat::angle_axis(degrees, hs::Vec3::right());
  if ((q * hs::Vec3::up()).z * dir.z < 0) q = hs::Quat::angle_axis(-degrees, hs::Vec3::right());
  return q;
}

// Where the head sits: on a neck reaching forward and up from the front of the trunk.
hs::Vec3 head_position(const AnimalSpecies& s) {
  float top = s.leg + s.body.y;
  float front = s.body.z * 0.5f;
  return {0, top + s.neck * 0.8f, front + s.neck * 0.35f + s.head * 0.4f};
}

void build_extra(hs::SceneObject& model, const AnimalSpecies& s, hs::Vec3 head) {
  std::string extra = s.extra;
  hs::Color dark = s.coat * hs::Color(0.6f, 0.6f, 0.6f, 1);
  float h = s.head;
  if (extra == "Trunk") {
    part(model, "Trunk", hs::PrimitiveMesh::cylinder, head + hs::Vec3{0, -h * 0.6f, h * 0.55f},
         {h * 0.25f, h * 0.9f, h * 0.25f}, s.coat);
  } else if (extra == "Mane") {
    part(model, "Mane", hs::PrimitiveMesh::sphere, head + hs::Vec3{0, 0, -h * 0.2f},
         {h * 1.6f, h * 1.6f, h * 1.1f}, dark);
  } else if (extra == "Hump") {
    part(model, "Hump", hs::PrimitiveMesh::sphere, {0, s.leg + s.body.y, 0},
         {s.body.x * 0.8f, s.body.y * 0.6f, s.body.z * 0.4f}, s.coat);
  } else if (extra == "Horn") {
    part(model, "Horn", hs::PrimitiveMesh::capsule, head + hs::Vec3{0, h * 0.45f, h * 0.4f},
         {h * 0.15f, h * 0.5f, h * 0.15f}, rgb(220, 210, 190));
  } else if (extra == "Horns" || extra == "Antlers" || extra == "Ears" || extra == "Tusks") {
    bool up = extra != "Tusks";
    float length = extra == "Antlers" ? h * 1.4f : h * 0.6f;
    hs::Color c = extra == "Ears" ? s.coat : rgb(225, 215, 190);
    for (int side : {-1, 1}) {
      std::string name = extra + (side < 0 ? "L" : "R");
      part(model, name.c_str(), hs::PrimitiveMesh::capsule,
           head + hs::Vec3{side * h * 0.3f, up ? h * 0.5f + length * 0.4f : -h * 0.3f,
                           up ? 0.0f : h * 0.45f},
           {h * 0.1f, length, h * 0.1f}, c);
    }
  } else if (extra == "Tail") {
    part(model, "Tail", hs::PrimitiveMesh::capsule, {0, s.leg + s.body.y * 0.7f, -s.body.z * 0.55f},
         {0.06f, s.body.z * 0.4f, 0.06f}, s.coat);
  }
}

// The parts shared by the live animal and its dead bodies, under one "Model" object.
hs::SceneObject& build_model(hs::SceneObject& root, const AnimalSpecies& s) {
  hs::SceneObject& model = root.engine().create_object(kModelRoot, &root);
  float body_y = s.leg + s.body.y * 0.5f;
  part(model, "Body", hs::PrimitiveMesh::box, {0, body_y, 0}, s.body, s.coat);
  hs::Vec3 head = head_position(s);
  if (s.neck > 0) {
    hs::Vec3 base{0, s.leg + s.body.y * 0.8f, s.body.z * 0.45f};
    hs::SceneObject& neck = part(model, "Neck", hs::PrimitiveMesh::box, (base + head) * 0.5f,
                                 {s.head * 0.5f, (head - base).length(), s.head * 0.5f}, s.coat);
    neck.transform().set_local_rotation(tilt_towards(head - base));
  }
  part(model, "Head", hs::PrimitiveMesh::sphere, head, {s.head, s.head, s.head * 1.3f}, s.coat);
  float lx = s.body.x * 0.35f, lz = s.body.z * 0.38f, thick = std::max(0.05f, s.body.x * 0.22f);
  const struct {
    const char* name;
    float x, z;
  } legs[] = {{"LegFL", -lx, lz}, {"LegFR", lx, lz}, {"LegBL", -lx, -lz}, {"LegBR", lx, -lz}};
  for (auto& l : legs)
    part(model, l.name, hs::PrimitiveMesh::box, {l.x, s.leg * 0.5f, l.z}, {thick, s.leg, thick},
         s.coat);
  build_extra(model, s, head);
  return model;
}

void add_colliders(hs::SceneObject& model) {
  hs::Transform& m = model.transform();
  hs::SceneObject& head = m.find("Head")->object();
  head.set_tag("Head");
  // Colliders take their object's scale, so a unit shape covers the part exactly.
  head.add<hs::SphereCollider>(0.5f);
  m.find("Body")->object().add<hs::BoxCollider>(hs::Vec3{1, 1, 1});
}

std::shared_ptr<hs::AnimationClip> death_clip(const AnimalSpecies& s, int kind) {
  auto clip = std::make_shared<hs::AnimationClip>();
  clip->name = "Death";
  clip->length = 1.0f;
  float centre = s.leg + s.body.y * 0.5f;
  auto& model = clip->track(kModelRoot);
  model.key(0, {}, hs::Quat::identity());
  if (kind < 2) {
    // Roll onto one side about the feet, then rest the trunk on the ground.
    float side = kind == 0 ? 1.0f : -1.0f;
    hs::Quat lying = hs::Quat::euler(0, 0, side * 90);
    hs::Vec3 trunk = lying * hs::Vec3{0, centre, 0};
    model.key(1.0f, {-trunk.x, s.body.x * 0.5f - trunk.y, 0}, lying);
  } else {
    // Legs give way where it stood and the head drops forward.
    model.key(1.0f, {0, -s.leg * 0.85f, 0}, hs::Quat::euler(8, 0, 0));
  }
  return clip;
}

// The call an animal makes when hit, for its hit zones to play.
const char* call_of(const AnimalSpecies& s) {
  std::string name = s.name;
  if (name == "wolf") return "howl";
  if (name == "fox" || name == "hyena") return "bark";
  if (name == "boar" || name == "bear" || name == "gorilla" || name == "chimpanzee") return "grunt";
  return std::string(s.tag) == "Predator" ? "roar" : "deer_call";
}

}  // namespace

const std::vector<AnimalSpecies>& all_species() {
  return kSpecies;
}

const AnimalSpecies* find_species(std::string_view name) {
  for (const AnimalSpecies& s : kSpecies)
    if (name == s.name) return &s;
  return nullptr;
}

std::vector<hs::Template> dead_body_templates(const AnimalSpecies& species) {
  std::vector<hs::Template> out;
  for (int kind = 0; kind < 3; ++kind) {
    auto clip = death_clip(species, kind);
    out.push_back({std::string(species.name) + "_dead" + std::to_string(kind),
                   [species, clip](hs::SceneObject& root) {
                     build_model(root, species);
                     auto& anim = root.add<hs::Animation>();
                     anim.play_automatically = false;
                     anim.animate_offscreen = true;
                     anim.add_clip(clip);
                     root.add<dinoDie>();
                   }});
  }
  return out;
}

hs::Template animal_template(const AnimalSpecies& species) {
  std::vector<hs::Template> bodies = dead_body_templates(species);
  return {species.name, [species, bodies](hs::SceneObject& root) {
            root.set_name(species.name);
            root.set_tag(species.tag);
            hs::SceneObject& model = build_model(root, species);
            add_colliders(model);
            auto& damage = root.add<DamageManager>();
            damage.hp = species.hp;
            damage.Score = species.score;
            damage.deadbody = bodies;
            damage.hitsound = {hs::audio::builtin(call_of(species))};
            add_animal_sounds(root, species, call_of(species));
            root.add<Animal_Detection>();
            add_animal_behaviour(root, species);
          }};
}

}  // namespace scenes::gameplay
