#pragma once
// The game's engine with everything a drawn run needs: the facilities, the UI, whatever the
// caller adds (window input, sound), and the renderer last, so that it draws what every
// other facility left for the frame. Shared by the window and the off-screen runs.
#include <functional>
#include <memory>
#include <optional>

#include "app/desktop/game_renderer.h"
#include "app/common/options.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace hs::desktop {

struct DrawnGame {
  std::unique_ptr<Engine> engine;
  UiSystem* ui = nullptr;
  GameRenderer* renderer = nullptr;
};

// Creates the engine and loads the first scene; nullopt after logging why. A GL context
// must be current.
std::optional<DrawnGame> start_drawn_game(const app::Options& options,
                                          const std::function<void(Engine&)>& extras = {});

}  // namespace hs::desktop
