#pragma once
// A harness's property that must hold for every input: a failure aborts, which libFuzzer
// reports as a crash and keeps the input that caused it.
#include <cstdlib>

namespace fuzz {

inline void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace fuzz
