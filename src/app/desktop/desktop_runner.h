#pragma once
// Plays the game in a window: the same set-up as a headless run, then the window, the
// renderer, input from the window, sound, and the main loop.
#include "app/common/options.h"

namespace hs::desktop {

// Returns the process exit status: 0 after a normal end, 1 when the screenshot asked for
// could not be written, 2 when the game cannot start (no display, no GL 3.3, no font).
int run_windowed(app::Options options);

// A headless run that still draws: the fixed step of --headless, the renderer drawing into
// an off-screen 1280x720 target, and the picture of --at-frame saved to --screenshot.
// Same exit statuses.
int run_offscreen(app::Options options);

}  // namespace hs::desktop
