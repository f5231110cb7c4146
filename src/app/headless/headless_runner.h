#pragma once
#include "app/common/options.h"

namespace hs::app {

// Runs the game with no window at a fixed step; returns the process exit status.
int run_headless(Options options);

}  // namespace hs::app
