#pragma once
// Values that travel from the menu to the gameplay scene within one run. They survive
// scene loads and start again from their initial values at every launch.
#include "platform/core/run_state.h"

struct GlobalScripts {
  // Index of the current mission, 0..29.
  static inline hs::RunValue<int> CurrLevelIndex{0};
  // The mission clock may run (the player confirmed the objective panel).
  static inline hs::RunValue<bool> GameStarted{false};
  // The mission has ended by time or by success; the clock is frozen.
  static inline hs::RunValue<bool> timeOver{false};
};
