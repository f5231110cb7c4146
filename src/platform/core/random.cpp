#include "platform/core/random.h"

#include <random>


namespace hs::random {
namespace {
struct Source {
  std::uint64_t seed = 1;
  std::mt19937_64 engine{1};
};
Source& source() {
  static Source s;
  return s;
}
}  // namespace

void seed(std::uint64_t s) {
  source().seed = s;
  source().engine.seed(s);
}

std::uint64_t current_seed() { return source().seed; }

int range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int> dist(min, max - 1);
  return dist(source().engine);
}

float range(float min, float max) {
  if (max <= min) return min;
  // Draw on a closed interval: map 0..2^24 onto [min, max] so both ends can occur.
  const auto bits = static_cast<std::uint32_t>(source().engine() >> 40);
  const float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
  return min + (max - min) * (t > 1.0f ? 1.0f : t);
}

float value() { return range(0.0f, 1.0f); }

}  // namespace hs::random
