/*
 * Holds the table of huntable species and turns a row of it into templates for the live animal and
 * its three dead bodies. A live template carries its body templates with it, so the damage
 * component has them at hand when the animal dies. Both kinds take their shape from the species'
 * rig, but only the live one gets hit zones. Building a live animal goes in a fixed order: model,
 * damage, sounds, then behaviour, which reads the damage component.
 */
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
#include "scenes/gameplay/animal_behaviour.h"
#include "scenes/gameplay/animal_rig.h"
#include "scenes/gameplay/gameplay_sound.h"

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

// The species' own model with its hit zones; nothing (and an error line when the scene
// loads) when the model file is missing, never a stand-in shape.
hs::SceneObject* build_model(hs::SceneObject& root, const AnimalSpecies& s, bool hit_zones) {
  const AnimalRig* rig = animal_rig(s.name);
  if (!rig) return nullptr;
  return build_animal_model(root, *rig, hit_zones);
}

// The dead bodies play the model's deaths: on the left side, the right side, and sinking
// where it stood (the head-shot body, index 2).
constexpr const char* kDeaths[] = {"death", "death_right", "death_drop"};

// The call an animal makes when hit, for its hit zones to play.
const char* call_of(const AnimalSpecies& s) {
  // A std::string makes the comparisons below compare text; two const char pointers would compare
  // addresses.
  std::string name = s.name;
  if (name == "wolf") return "howl";
  if (name == "fox" || name == "hyena") return "bark";
  // The named species must be tested before the tag: a bear would otherwise roar as a "Predator",
  // and a chimpanzee, tagged "Huntable", would get the deer's call.
  if (name == "boar" || name == "bear" || name == "gorilla" || name == "chimpanzee") return "grunt";
  return std::string(s.tag) == "Predator" ? "roar" : "deer_call";
}

}  // namespace

const std::vector<AnimalSpecies>& all_species() {
  return kSpecies;
}

const AnimalSpecies* find_species(std::string_view name) {
  // The table is constant and lives as long as the program, so callers may keep the pointer.
  for (const AnimalSpecies& s : kSpecies)
    if (name == s.name) return &s;
  return nullptr;
}

std::vector<hs::Template> dead_body_templates(const AnimalSpecies& species) {
  std::vector<hs::Template> out;
  const AnimalRig* rig = animal_rig(species.name);
  for (int kind = 0; kind < 3; ++kind) {
    // Without a rig, or when the model lacks this death, the clip is null and the body is built
    // with no "Death" to play.
    hs::AnimationClipRef clip = rig ? rig->clip(kDeaths[kind]) : nullptr;
    out.push_back({std::string(species.name) + "_dead" + std::to_string(kind),
                   [species, clip](hs::SceneObject& root) {
                     // No hit zones, so a body gets no head or trunk collider from its model.
                     build_model(root, species, false);
                     auto& anim = root.add<hs::Animation>();
                     // The fall waits until it is started by name, and it goes on while the body
                     // is out of view.
                     anim.play_automatically = false;
                     anim.animate_offscreen = true;
                     // Whichever of the three deaths this is, it is stored as "Death", so the code
                     // that plays it need not know the kind.
                     if (clip) anim.add_clip(clip, "Death");
                     root.add<dinoDie>();
                   }});
  }
  return out;
}

hs::Template animal_template(const AnimalSpecies& species) {
  std::vector<hs::Template> bodies = dead_body_templates(species);
  // The species and the bodies are captured by value, so the template stays usable after the
  // caller's variables are gone.
  return {species.name, [species, bodies](hs::SceneObject& root) {
            root.set_name(species.name);
            root.set_tag(species.tag);
            build_model(root, species, true);
            // Must come before the behaviour is added: that step looks for this component and
            // takes the animal's health from its hp, and leaves the health source unset if it
            // finds none.
            auto& damage = root.add<DamageManager>();
            damage.hp = species.hp;
            damage.Score = species.score;
            damage.deadbody = bodies;
            damage.hitsound = {hs::audio::builtin(call_of(species))};
            add_animal_sounds(root, species, call_of(species));
            root.add<Animal_Detection>();
            // Building a hostile version runs this same function again; the call then returns at
            // once, and the hostile behaviour is added afterwards by the hostile template.
            add_animal_behaviour(root, species);
          }};
}

}  // namespace scenes::gameplay
