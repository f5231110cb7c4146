#pragma once
// A species' model file as the gameplay scene uses it: the model, its clips placed under
// the animal's "Model" object, and where its hit zones sit on the head and spine bones.
// Worked out once per species from the file itself, so an artist's model gets zones that
// fit it too.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/model_asset.h"

namespace scenes::gameplay {

struct HitZoneShape {
  std::string bone;  // the bone the zone rides on
  hs::Vec3 centre;   // in the bone's space
  hs::Vec3 size;     // box size; a sphere's diameter is size.x
};

struct AnimalRig {
  hs::ModelRef model;
  HitZoneShape head, body;
  float shoulder_height = 0;  // of the mesh at the chest bone
  float length = 0;           // nose to rump, the tail not counted
  // Clips by name, their tracks under "Model/".
  std::vector<std::pair<std::string, hs::AnimationClipRef>> clips;
  std::vector<std::pair<std::string, float>> clip_speeds;  // metres per second of a gait

  hs::AnimationClipRef clip(std::string_view name) const;
  float clip_speed(std::string_view name) const;
};

// The rig of the species' model models/<species>.glb; null (with an error in the log) when
// the model cannot be loaded.
const AnimalRig* animal_rig(std::string_view species);

// Builds "Model" under `root` with the species' nodes, and the hit zones "HeadZone"
// (tagged "Head") on the head bone and "Body" on the spine bone. Null when there is no rig.
hs::SceneObject* build_animal_model(hs::SceneObject& root, const AnimalRig& rig, bool hit_zones);

}  // namespace scenes::gameplay
