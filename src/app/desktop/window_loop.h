#pragma once
// The windowed program's main loop: real frame times into the engine, window events to
// the input layer, the finished frame to the screen, and the screenshot the command line
// asked for (--screenshot FILE --at-frame N).
#include <cstdint>
#include <functional>
#include <string>

#include "app/desktop/window.h"
#include "platform/core/engine.h"

namespace hs::desktop {

struct WindowLoopOptions {
  std::string screenshot_path;         // empty: no screenshot
  std::uint64_t screenshot_frame = 1;  // engine frame whose picture is saved
  bool quit_after_screenshot = true;
  std::uint64_t max_frames = 0;  // 0: until the window closes or the game quits
  // Frames per second at most (0: as fast as the swap allows). Keeps a window without
  // vsync from spinning a core at full speed.
  int max_frame_rate = 0;
};

struct WindowLoopHooks {
  // Every window event, in order, before the frame that sees it.
  std::function<void(const SDL_Event&)> on_event{};
  // Just before each engine frame (scripted presses of a run's options).
  std::function<void()> before_frame{};
  // After the engine frame and before the picture is shown: draws what the frame
  // recorded for the screen (the overlay).
  std::function<void()> after_frame{};
};

enum class LoopEnd { closed, quit, screenshot_taken, frame_limit, screenshot_failed };

// Runs until one of the ends above. F11 and Alt+Enter toggle full screen.
LoopEnd run_window_loop(Engine& engine, Window& window, const WindowLoopOptions& options,
                        const WindowLoopHooks& hooks = {});

}  // namespace hs::desktop
