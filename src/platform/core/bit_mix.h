#pragma once
// A quick, well-spread mix of 32 bits: the same input always gives the same output, and
// neighbouring inputs give unrelated ones. For scattering things over the hunting ground
// and noise in generated textures, where the same world must come out every time.
#include <cstdint>

namespace hs {

constexpr std::uint32_t mix_bits(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

}  // namespace hs
