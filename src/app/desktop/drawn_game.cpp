/*
 * Assembles engine, UI, the caller's systems and a renderer, then loads the first scene; if the
 * renderer or scene fails, the half-built engine is destroyed with the local game.
 */
#include "app/desktop/drawn_game.h"

#include "app/common/game_setup.h"
#include "platform/core/log.h"

namespace hs::desktop {

std::optional<DrawnGame> start_drawn_game(const app::Options& options,
                                          const std::function<void(Engine&)>& extras) {
  DrawnGame game;
  game.engine = app::create_game_engine(options);
  game.ui = &install_ui(*game.engine);
  if (extras) extras(*game.engine);
  std::string error;
  auto renderer = GameRenderer::create(error);
  if (!renderer) {
    log_error("cannot draw the game: " + error);
    return std::nullopt;
  }
  // The engine owns the renderer from here; game.renderer only borrows it.
  game.renderer = &game.engine->add_system(std::move(renderer));
  if (!app::load_first_scene(*game.engine, options)) return std::nullopt;
  log_info("scene: " + game.engine->active_scene_name());
  return game;
}

}  // namespace hs::desktop
