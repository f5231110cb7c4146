#pragma once
// Plays the game in a window: the same set-up as a headless run, then the window, the
// renderer, input from the window, sound, and the main loop.
#include "app/headless/options.h"

namespace hs::desktop {

// Returns the process exit status: 0 after a normal end, 1 when the screenshot asked for
// could not be written, 2 when the game cannot start (no display, no GL 3.3, no font).
int run_windowed(app::Options options);

}  // namespace hs::desktop
