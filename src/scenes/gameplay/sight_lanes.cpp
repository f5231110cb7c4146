#include "scenes/gameplay/sight_lanes.h"

#include <algorithm>
#include <cmath>

namespace scenes::gameplay {
namespace {

// A lane is a narrow path near the stand and as wide as the wandering at the spawn point.
constexpr float kNearHalfWidth = 2.0f;
// Leaves room above and below the line for a head raised and the last leaf.
constexpr float kHeadroom = 1.5f;

}  // namespace

SightLanes::SightLanes(const std::vector<hs::Vec3>& stands, const std::vector<hs::Vec3>& spawns)
    : spawns_(spawns) {
  for (const hs::Vec3& s : stands)
    for (const hs::Vec3& t : spawns) {
      Lane lane{s + hs::Vec3{0, kEye, 0}, t + hs::Vec3{0, kShoulder, 0}, {}, {}};
      const float w = kWander + kNearHalfWidth;
      lane.lo = {std::min(s.x, t.x) - w, std::min(s.z, t.z) - w};
      lane.hi = {std::max(s.x, t.x) + w, std::max(s.z, t.z) + w};
      lanes_.push_back(lane);
    }
}

bool SightLanes::blocks(hs::Vec2 at, float ground, float radius, float height) const {
  // The ground an animal wanders over is kept clear as a whole.
  for (const hs::Vec3& t : spawns_)
    if (std::hypot(at.x - t.x, at.y - t.z) < kWander + radius) return true;
  const float top = ground + height + kHeadroom;
  for (const Lane& lane : lanes_) {
    if (at.x + radius < lane.lo.x || at.x - radius > lane.hi.x || at.y + radius < lane.lo.y ||
        at.y - radius > lane.hi.y)
      continue;
    const hs::Vec2 a{lane.from.x, lane.from.z}, d{lane.to.x - a.x, lane.to.z - a.y};
    const float len2 = d.x * d.x + d.y * d.y;
    const float u =
        len2 > 0 ? std::clamp(((at.x - a.x) * d.x + (at.y - a.y) * d.y) / len2, 0.0f, 1.0f) : 0;
    const float off = std::hypot(at.x - (a.x + d.x * u), at.y - (a.y + d.y * u));
    const float half_width = kNearHalfWidth + (kWander - kNearHalfWidth) * u;
    if (off > half_width + radius) continue;
    // Below the line of sight where it passes: the view goes over it.
    const float line = lane.from.y + (lane.to.y - lane.from.y) * u;
    if (top > line) return true;
  }
  return false;
}

}  // namespace scenes::gameplay
