/*
 * Turns a species' model file into a rig and builds scene objects from it. On the first request
 * for a species the clips are gathered and the bind-pose vertices measured, which gives the head
 * and body zones and the animal's length; later requests get the stored rig. Building places the
 * model's nodes under "Model" and, for live animals, hangs colliders on the head and spine bones
 * so that they follow the animation.
 */
#include "scenes/gameplay/animal_rig.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/model_instance.h"
#include "scenes/gameplay/animal_models.h"

namespace scenes::gameplay {
namespace {

// A model need not have all of these; a missing one is left out of the rig, and asking for it
// gives null.
constexpr const char* kClipNames[] = {"idle",  "graze",       "walk",       "trot",
                                      "run",   "attack",      "run_attack", "hit",
                                      "death", "death_right", "death_drop"};

struct Box {
  // The corners start inside out, so the first point added becomes both of them, and lo.x > hi.x
  // means that nothing was added.
  hs::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  bool empty() const { return lo.x > hi.x; }
  void add(hs::Vec3 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
};

bool is_body_bone(const std::string& name) {
  return name == "Pelvis" || name == "Spine" || name == "Chest";
}

bool is_feature_bone(const std::string& name) {
  // Only the start of the name is compared, so a numbered or sided bone such as "Tail2" or "EarL"
  // counts too.
  for (const char* prefix : {"Tail", "Ear", "Antlers", "Horns", "Tusks", "Trunk", "Hump"})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

// Bounds of the bind-pose vertices by the bone that carries most of each.
void measure(const hs::ModelAsset& m, AnimalRig& rig) {
  Box head, body, whole;
  float withers = 0;
  const int chest = m.find_node("Chest");
  const hs::Vec3 chest_at = chest >= 0 ? m.rest_matrix(chest).transform_point({}) : hs::Vec3{};
  for (const hs::ModelNode& n : m.nodes) {
    // Of several detail levels only the one ending in 0 is measured: "Body_LOD0" is taken and
    // "Body_LOD1" skipped.
    if (n.mesh < 0 || n.skin < 0 ||
        (n.name.find("_LOD") != std::string::npos && n.name.back() != '0'))
      continue;
    const hs::ModelSkin& skin = m.skins[static_cast<std::size_t>(n.skin)];
    for (const hs::ModelPrimitive& p : m.meshes[static_cast<std::size_t>(n.mesh)].primitives) {
      for (std::size_t v = 0; v < p.positions.size() && p.skinned(); ++v) {
        const auto& w = p.weights[v];
        // The slot of the largest weight: 0.1, 0.7, 0.2 gives slot 1. The slot leads to a joint
        // number, and that, through the skin's list, to the bone's node.
        const std::size_t top =
            static_cast<std::size_t>(std::max_element(w.begin(), w.end()) - w.begin());
        const std::size_t joint = p.joints[v][top];
        if (joint >= skin.joints.size()) continue;
        const std::string& bone = m.nodes[static_cast<std::size_t>(skin.joints[joint])].name;
        const hs::Vec3 at = p.positions[v];
        if (bone == "Head") head.add(at);
        if (is_body_bone(bone)) {
          body.add(at);
          // Only trunk vertices in a narrow band along z about the chest bone count. The band is a
          // tenth of the length to either side, but at least 0.05: a length of 1.6 gives 0.16.
          if (std::fabs(at.z - chest_at.z) < 0.1f * std::max(rig.length, 0.5f))
            withers = std::max(withers, at.y);
        }
        if (!is_feature_bone(bone)) whole.add(at);
      }
    }
  }
  rig.length = whole.empty() ? 0 : whole.hi.z - whole.lo.z;
  rig.shoulder_height = withers;
  const auto zone = [&](const char* bone, const Box& box, HitZoneShape& out) {
    out.bone = bone;
    const int node = m.find_node(bone);
    // With no such bone or no vertices the zone keeps its name but gets no centre or size.
    if (node < 0 || box.empty()) return;
    // The box was measured in the model's space, while the zone will be a child of the bone, so
    // its centre is carried into the bone's space.
    const hs::Mat4 to_bone = m.rest_matrix(node).inverse();
    out.centre = to_bone.transform_point((box.lo + box.hi) * 0.5f);
    out.size = box.hi - box.lo;
  };
  zone("Head", head, rig.head);
  zone("Spine", body, rig.body);
  // The head zone is a sphere round the skull (the muzzle's tip stays outside).
  const float d = std::max({rig.head.size.x, rig.head.size.y, rig.head.size.z * 0.8f});
  // A skull box of 0.3 by 0.25 by 0.5 gives the largest of 0.3, 0.25 and 0.4, so 0.4 on each axis.
  rig.head.size = {d, d, d};
}

std::unique_ptr<AnimalRig> make_rig(std::string_view species) {
  hs::ModelRef model = hs::find_model(species);
  if (!model) return nullptr;
  auto rig = std::make_unique<AnimalRig>();
  rig->model = model;
  for (const char* name : kClipNames) {
    if (const hs::ModelClip* c = model->find_clip(name)) {
      // The Animation sits on the animal's root, one level above the model, so the tracks have to
      // lead through "Model" to find their nodes.
      rig->clips.emplace_back(name, hs::clip_under(*c->clip, kModelRoot));
      rig->clip_speeds.emplace_back(name, c->speed);
    }
  }
  // The first pass finds the length the withers' band is measured against.
  measure(*model, *rig);
  // In the first pass the length is still 0 and the band is at its minimum; this pass uses the
  // real length and replaces the earlier results.
  measure(*model, *rig);
  return rig;
}

}  // namespace

hs::AnimationClipRef AnimalRig::clip(std::string_view name) const {
  for (const auto& [n, c] : clips)
    if (n == name) return c;
  return nullptr;
}

// A speed of 0 stands for an unknown clip or one with no pace of its own; the gait matching leaves
// such clips out.
float AnimalRig::clip_speed(std::string_view name) const {
  for (const auto& [n, s] : clip_speeds)
    if (n == name) return s;
  return 0;
}

const AnimalRig* animal_rig(std::string_view species) {
  static std::map<std::string, std::unique_ptr<AnimalRig>, std::less<>> rigs;
  auto it = rigs.find(species);
  // A failed load is stored as null too, so the model is not looked for again at each spawn.
  // Entries are not removed, so the returned pointer stays valid.
  if (it == rigs.end()) it = rigs.emplace(std::string(species), make_rig(species)).first;
  return it->second.get();
}

hs::SceneObject* build_animal_model(hs::SceneObject& root, const AnimalRig& rig, bool hit_zones) {
  // The name must stay kModelRoot, because the rig's clip tracks start with it.
  hs::SceneObject& container = root.engine().create_object(kModelRoot, &root);
  const hs::PlacedModel placed = hs::place_model(container, rig.model);
  if (!hit_zones) return &container;
  // A model without this bone simply gets no head zone; the spine below is treated the same way.
  if (hs::SceneObject* head = placed.node(*rig.model, rig.head.bone)) {
    hs::SceneObject& zone = root.engine().create_object("HeadZone", head);
    zone.set_tag("Head");
    zone.transform().set_local_position(rig.head.centre);
    zone.transform().set_local_scale(rig.head.size);
    // Colliders take their object's scale, so a unit shape covers the zone exactly.
    zone.add<hs::SphereCollider>(0.5f);
  }
  if (hs::SceneObject* spine = placed.node(*rig.model, rig.body.bone)) {
    hs::SceneObject& zone = root.engine().create_object("Body", spine);
    zone.transform().set_local_position(rig.body.centre);
    zone.transform().set_local_scale(rig.body.size);
    zone.add<hs::BoxCollider>(hs::Vec3{1, 1, 1});
  }
  return &container;
}

}  // namespace scenes::gameplay
