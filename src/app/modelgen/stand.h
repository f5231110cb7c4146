#pragma once
// The hunter's stand: a plank floor on sleepers, a breastwork with a padded rest at the
// front to lay the rifle on, side rails, four posts and a sloping plank roof, in weathered
// wood. The hunter stands at its origin looking along +z; the floor is flush with the
// ground there and the posts reach down into ground that falls away.
#include <cstdint>
#include <vector>

namespace modelgen {

struct StandModel {
  std::vector<std::uint8_t> glb;
  int triangles = 0;
};

StandModel build_stand();

}  // namespace modelgen
