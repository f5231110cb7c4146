// Clip data: keyframed part tracks and float curves, sampled with linear interpolation.
#include <algorithm>

#include "platform/animation/animation.h"

namespace hs {
namespace {

// Index of the last key at or before `t` (keys sorted by time, at least one key).
template <class Key>
size_t key_before(const std::vector<Key>& keys, float t) {
  // Finds the first key later than `t` and steps back one. With keys at 0, 1 and 2 and `t` = 1, it
  // finds index 2 and returns 1. A time before the first key gives 0.
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const Key& k) { return v < k.time; });
  return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

template <class Key>
float blend_factor(const Key& a, const Key& b, float t) {
  const float span = b.time - a.time;
  // Two keys at the same time have no span to divide by, so the later key is taken.
  return span > 0 ? clamp01((t - a.time) / span) : 1.0f;
}

}  // namespace

PartTrack& PartTrack::key(float time, Vec3 position, Quat rotation) {
  // Rotations are stored at unit length because sample() interpolates them with slerp. Keys are
  // appended unsorted, and the binary search relies on the caller's order.
  keys.push_back({time, position, rotation.normalized()});
  return *this;
}

PartKey PartTrack::sample(float t) const {
  if (keys.empty()) return {};
  const size_t i = key_before(keys, t);
  // Times outside the keys hold the first or last key rather than extrapolating.
  if (i + 1 >= keys.size() || t <= keys[i].time) return keys[i];
  const PartKey& a = keys[i];
  const PartKey& b = keys[i + 1];
  const float f = blend_factor(a, b, t);
  return {t, lerp(a.position, b.position, f), slerp(a.rotation, b.rotation, f)};
}

FloatCurve& FloatCurve::key(float time, float value) {
  keys.push_back({time, value});
  return *this;
}

float FloatCurve::sample(float t) const {
  if (keys.empty()) return 0.0f;
  const size_t i = key_before(keys, t);
  if (i + 1 >= keys.size() || t <= keys[i].time) return keys[i].value;
  // Keys of 0 at 0 s and 1 at 0.2 s give 0.25 at 0.05 s.
  return lerp(keys[i].value, keys[i + 1].value, blend_factor(keys[i], keys[i + 1], t));
}

PartTrack& AnimationClip::track(std::string part) {
  for (auto& p : parts)
    if (p.part == part) return p;
  parts.push_back({});
  parts.back().part = std::move(part);
  // The reference points into a vector, so adding another track can invalidate it. Finish one
  // track's keys before asking for the next.
  return parts.back();
}

FloatCurve& AnimationClip::curve(std::string curve_name) {
  for (auto& c : curves)
    if (c.name == curve_name) return c;
  curves.push_back({});
  curves.back().name = std::move(curve_name);
  return curves.back();
}

}  // namespace hs
