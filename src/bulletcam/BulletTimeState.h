#pragma once
// What the look-ahead rays and the rifle share about the shot in flight. The rays write it
// and the rifle reads it, so neither folder needs the other's classes.
#include "platform/core/run_state.h"

struct BulletTimeState {
  // The path ahead of the followed bullet holds no target: the rifle takes its follow
  // camera back from the bullet as soon as it sees this.
  static inline hs::RunValue<bool> camDetachChk{false};
};
