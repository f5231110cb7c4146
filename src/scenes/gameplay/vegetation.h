#pragma once
// What grows and lies on the hunting ground of each environment: which models, how thick,
// where. Copies are spread over the whole terrain on a jittered grid, thinned in clumps
// and clearings, and kept out of the stands' lanes of sight. Near the stands the trees,
// cacti and rocks also get colliders, so bullets and animals meet them where the hunt
// happens; farther out they are scenery only.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/mesh_instances.h"
#include "scenes/gameplay/sight_lanes.h"

namespace scenes::gameplay {

// The layer of the trunks', cacti's and rocks' colliders. Bullets and the aim meet them; the
// navigation mesh leaves them out: thousands of small holes would make it slow to build
// and heavy to walk for little gain, since the animals' ground is the open valley.
inline constexpr int kVegetationLayer = 8;

struct Growth {
  const char* model;
  float spacing;   // metres between neighbours at full density
  float keep;      // share of grid points that get one (before clumping)
  float clumping;  // 0 even spread, 1 groves and clearings
  float height;    // of the model at scale 1, for the lanes of sight
  float radius;    // likewise
  float scale_lo, scale_hi;
  float solid_radius;     // trunk or body radius at scale 1 for a collider; 0: none
  float sway;             // metres the top moves in the wind
  float near_stands = 0;  // > 0: only within this many metres of the stands (grass)
  hs::Color tint = hs::Color::white();
};

// The growth table of an environment root ("SNOWENVIR", "FORESTENVIR", "DESERTENVIR").
const std::vector<Growth>& growth_of(const std::string& environment);

// Where the copies of one growth go (deterministic: the same scene every time).
std::vector<hs::MeshInstance> place_growth(const Growth& growth, int salt, const SightLanes& lanes,
                                           hs::Vec2 stands_centre, float terrain_half);

// Adds the environment's MeshInstances under `root`, and colliders for the solid copies
// within `solid_within` metres of the stands.
void grow_environment(hs::SceneObject& root, const std::string& environment,
                      const SightLanes& lanes, hs::Vec2 stands_centre, float terrain_half,
                      float solid_within);

}  // namespace scenes::gameplay
