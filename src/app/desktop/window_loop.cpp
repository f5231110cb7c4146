/*
 * Runs the engine frame by frame in a window until one of the LoopEnd reasons applies. Each pass
 * polls events, steps the engine with the measured time between two hooks, may save a screenshot,
 * swaps the buffers and then waits for the frame rate limit. A close request ends the loop before
 * a new frame starts, while a quit or the frame limit ends it after the current frame has been
 * shown.
 */
#include "app/desktop/window_loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/desktop/screenshot.h"

namespace hs::desktop {
namespace {

bool is_fullscreen_key(const SDL_Event& e) {
  // Key repeats are ignored, or holding the key would flip full screen back and forth.
  if (e.type != SDL_KEYDOWN || e.key.repeat != 0) return false;
  const SDL_Keycode key = e.key.keysym.sym;
  return key == SDLK_F11 ||
         ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0);
}

// Seconds since the previous call; the first frame counts as one 60th of a second.
class FrameClock {
 public:
  float tick() {
    // Zero in `last_` marks the first call. The difference is taken in integers before the
    // conversion to float, which could not hold a large counter precisely.
    const Uint64 now = SDL_GetPerformanceCounter();
    const float dt = last_ == 0 ? 1.0f / 60
                                : static_cast<float>(now - last_) /
                                      static_cast<float>(SDL_GetPerformanceFrequency());
    last_ = now;
    return dt;
  }

 private:
  Uint64 last_ = 0;
};

}  // namespace

LoopEnd run_window_loop(Engine& engine, Window& window, const WindowLoopOptions& options,
                        const WindowLoopHooks& hooks) {
  FrameClock clock;
  using Clock = std::chrono::steady_clock;
  // A limit of 50 gives a budget of 20 ms; a budget of zero turns the pacing below off.
  const auto frame_budget = options.max_frame_rate > 0
                                ? std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(1.0 / options.max_frame_rate))
                                : Clock::duration::zero();
  auto next_frame = Clock::now();
  for (;;) {
    const bool open = window.poll_events([&](const SDL_Event& e) {
      // The key that toggles full screen is still passed on to the hook.
      if (is_fullscreen_key(e)) window.toggle_fullscreen();
      if (hooks.on_event) hooks.on_event(e);
    });
    if (!open) return LoopEnd::closed;
    if (hooks.before_frame) hooks.before_frame();
    engine.frame(clock.tick());
    if (hooks.after_frame) hooks.after_frame();
    // Read after the engine's frame, so the screenshot and the frame limit compare with the same
    // number.
    const std::uint64_t frame = engine.time().frame_count;
    // The picture is read before the swap: afterwards the back buffer is undefined.
    if (!options.screenshot_path.empty() && frame == options.screenshot_frame) {
      if (!write_screenshot(options.screenshot_path)) return LoopEnd::screenshot_failed;
      if (options.quit_after_screenshot) return LoopEnd::screenshot_taken;
    }
    window.swap_buffers();
    if (frame_budget > Clock::duration::zero()) {
      // Counting from the previous deadline keeps small delays from adding up, and the second term
      // limits how far the loop may lag. With a budget of 10 ms, a deadline of 100 and the time at
      // 150, the next deadline is max(110, 140) = 140, so one long stall is not followed by a
      // burst of unpaced frames.
      next_frame = std::max(next_frame + frame_budget, Clock::now() - frame_budget);
      std::this_thread::sleep_until(next_frame);
    }
    // Checked first, so a quit on the last allowed frame is reported as a quit.
    if (engine.quit_requested()) return LoopEnd::quit;
    if (options.max_frames != 0 && frame >= options.max_frames) return LoopEnd::frame_limit;
  }
}

}  // namespace hs::desktop
