#pragma once
// The one seeded source of random numbers. Integer ranges exclude the upper bound,
// float ranges include it. A seed given on the command line makes a run repeatable.
#include <cstdint>

namespace hs::random {

void seed(std::uint64_t seed);
std::uint64_t current_seed();
// Integer in [min, max); returns min when max <= min.
int range(int min, int max);
// Float in [min, max].
float range(float min, float max);
// Float in [0, 1].
float value();

}  // namespace hs::random
