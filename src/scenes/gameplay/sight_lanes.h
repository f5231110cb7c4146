#pragma once
// The lanes of sight of the hunting ground: from the eye of every stand to the shoulder of
// an animal at every spawn point and anywhere it wanders beside it. Nothing that grows may
// stand in them, or an animal there could never be found from that stand.
#include <vector>

#include "platform/core/math.h"

namespace scenes::gameplay {

class SightLanes {
 public:
  // Stands and spawn points on the ground (their y the ground height there).
  SightLanes(const std::vector<hs::Vec3>& stands, const std::vector<hs::Vec3>& spawns);

  // Whether something `radius` metres wide and `height` metres tall standing at `at` (on
  // the ground at `ground`) would reach into a lane.
  bool blocks(hs::Vec2 at, float ground, float radius, float height) const;

  // How far an animal wanders from its spawn point and must still be seen.
  static constexpr float kWander = 17.0f;
  static constexpr float kEye = 1.6f;
  static constexpr float kShoulder = 1.0f;

 private:
  struct Lane {
    hs::Vec3 from, to;
    hs::Vec2 lo, hi;  // the lane's box, widened by the wander radius
  };
  std::vector<Lane> lanes_;
  std::vector<hs::Vec3> spawns_;
};

}  // namespace scenes::gameplay
