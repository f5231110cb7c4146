/*
 * Runs the game into an off-screen target, one fixed step per call. Starting prepares the options,
 * opens the GL context and then builds the game on it, stopping with a message at the first
 * failure. After that the caller steps frames and reads the picture back.
 */
#include "app/desktop/offscreen_game.h"

#include "app/common/game_setup.h"
#include "platform/core/screen.h"

namespace hs::desktop {

std::unique_ptr<OffscreenGame> OffscreenGame::start(app::Options options, std::string& error,
                                                    int width, int height) {
  if (std::string e = app::prepare_run(options); !e.empty()) {
    error = e;
    return nullptr;
  }
  std::unique_ptr<OffscreenGame> run(new OffscreenGame);
  run->options_ = options;
  run->target_ = OffscreenContext::open(width, height, error);
  if (!run->target_) {
    error = "cannot draw without a window: " + error;
    return nullptr;
  }
  // Set before the game starts, so start-up code that reads the screen size finds the target's.
  set_screen_size(run->target_->width(), run->target_->height());
  std::optional<DrawnGame> game = start_drawn_game(options);
  if (!game) {
    error = "the game could not start";
    return nullptr;
  }
  run->game_ = std::move(*game);
  return run;
}

OffscreenGame::~OffscreenGame() {
  // The engine's GL objects go while the context is still current.
  if (game_.engine) game_.engine->shutdown();
  // Members are destroyed after this body, so target_ still holds the context here.
  game_ = {};
}

void OffscreenGame::frame() {
  if (options_.confirm_briefing) app::press_briefing_ok();
  app::press_next_tap(options_.taps);
  game_.engine->frame(options_.step);
  game_.renderer->draw_overlay(game_.ui->overlay());
}

void OffscreenGame::frames(int count) {
  for (int i = 0; i < count && !game_.engine->quit_requested(); ++i) frame();
}

}  // namespace hs::desktop
