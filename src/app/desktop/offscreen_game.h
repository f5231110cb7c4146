#pragma once
// The game drawn with no window, one fixed step at a time: what --headless --screenshot
// runs, and what tests and benchmarks use to look at real screens of the game.
#include <memory>
#include <string>

#include "app/desktop/drawn_game.h"
#include "app/desktop/offscreen.h"

namespace hs::desktop {

class OffscreenGame {
 public:
  // Prepares the run (as the program does), opens a `width` x `height` off-screen target and
  // loads the first scene. Null with the reason when any of it fails.
  static std::unique_ptr<OffscreenGame> start(app::Options options, std::string& error,
                                              int width = 1280, int height = 720);
  ~OffscreenGame();
  OffscreenGame(const OffscreenGame&) = delete;
  OffscreenGame& operator=(const OffscreenGame&) = delete;

  Engine& engine() { return *game_.engine; }
  // One engine frame of the run's fixed step, overlay included (and the briefing's OK
  // pressed first when the run confirms briefings).
  void frame();
  // `count` frames, or fewer once the game asks to quit.
  void frames(int count);
  // The last frame's picture, top row first.
  Picture picture() const { return target_->read(); }
  const RenderStats& render_stats() const { return game_.renderer->stats(); }

 private:
  OffscreenGame() = default;

  app::Options options_;
  std::unique_ptr<OffscreenContext> target_;
  DrawnGame game_;
};

}  // namespace hs::desktop
