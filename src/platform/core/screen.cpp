/*
 * Keeps the window state in one RunValue, so reset_run_state() brings back the default size and
 * windowed mode between runs.
 */
#include "platform/core/screen.h"

#include <algorithm>

#include "platform/core/run_state.h"

namespace hs {
namespace {
RunValue<Screen> g_screen{Screen{}};
}

const Screen& screen() {
  return g_screen.get();
}

void set_screen_size(int width, int height) {
  g_screen.ref().width = std::max(width, 1);
  g_screen.ref().height = std::max(height, 1);
}

void set_full_screen(bool full_screen) {
  g_screen.ref().full_screen = full_screen;
}

}  // namespace hs
