#pragma once
// One species as a skinned model: the skeleton laid out from its table row, the lofted
// body on it at three levels of detail, the coat texture, and the clips of its gaits.
#include <string>
#include <vector>

#include "app/modelgen/gltf_builder.h"
#include "app/modelgen/tables.h"

namespace modelgen {

// Bones every animal has, in joint order. Features add bones after these.
enum BoneId : int {
  kRoot,
  kPelvis,
  kSpine,
  kChest,
  kNeck1,
  kNeck2,
  kHead,
  kUpperArmL,
  kForearmL,
  kForeFootL,
  kUpperArmR,
  kForearmR,
  kForeFootR,
  kThighL,
  kShinL,
  kHindFootL,
  kThighR,
  kShinR,
  kHindFootR,
  kTail1,
  kTail2,
  kTail3,
  kEarL,
  kEarR,
  kBodyBones
};
const char* bone_name(int bone);

// Where the body's parts lie in the bind pose (metres; +Z forward, +Y up, -X left).
struct Layout {
  float torso = 1;     // torso length
  float depth = 0.4f;  // body depth at the chest
  float width = 0.2f;  // half width of the body
  float z_rear = -0.5f, z_front = 0.5f;
  float hip_y = 0.6f, chest_y = 0.6f;  // centre heights of the torso's ends
  float chest_ry = 0.2f;               // half depth at the chest bone
  Vec3 neck_base, neck_mid, head_pos, head_dir, head_tip;
  float neck_r0 = 0.1f, neck_r1 = 0.05f;  // neck radius at base and top
  float head_rx = 0.1f, head_ry = 0.1f;   // skull radii
  float leg_r = 0.05f;
  Vec3 fore[4], hind[4];  // left leg joints, top to ground (right legs mirror x)
  Vec3 tail[4];           // base to tip
  float tail_r = 0.02f;
  float fore_length = 1, hind_length = 1;
};

Layout lay_out(const SpeciesRow& s);

struct AnimalModel {
  std::vector<std::uint8_t> glb;
  int triangles[3] = {0, 0, 0};
};

AnimalModel build_animal(const SpeciesRow& s);

}  // namespace modelgen
