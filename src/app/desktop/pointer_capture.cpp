#include "app/desktop/pointer_capture.h"

#include <string>

#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "platform/ad_sdk/ad_screen.h"
#include "platform/core/log.h"
#include "platform/services/device.h"
#include "platform/ui/ui.h"
#include "scenes/scenes.h"

namespace hs::desktop {
namespace {

bool shown(const Ref<SceneObject>& panel) {
  const SceneObject* o = panel.get();
  return o && o->active_in_hierarchy();
}

}  // namespace

bool event_on_ui(const SDL_Event& e, Vec2 at) {
  if (ui::pointer_on_ui()) return true;
  const bool button = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
  return button && ui::control_at(at);
}

bool pointer_captured(const PlayState& s) {
  return s.gameplay_scene && !s.touch_controls && !s.panel_shown && !s.ad_shown &&
         s.window_focused && !s.freed_by_player;
}

PlayState read_play_state(Engine& engine) {
  PlayState s;
  s.gameplay_scene = engine.active_scene_name() == scenes::kGameplayName;
  s.touch_controls = is_android();
  if (const GamePlay_UI_Handler_Tarn* hud = GamePlay_UI_Handler_Tarn::instance.get().get()) {
    for (const auto* panel : {&hud->ObjectivePanel, &hud->pausedPanel, &hud->successPanel,
                              &hud->failedPanel, &hud->loadingPanel, &hud->everything_panels}) {
      s.panel_shown = s.panel_shown || shown(*panel);
    }
  } else {
    // No HUD yet (the scene is still being built): nothing to aim at.
    s.panel_shown = true;
  }
  s.ad_shown = full_screen_close_button().has_value();
  for (const Scene* scene : engine.loaded_scenes()) {
    s.ad_shown = s.ad_shown || scene->name() == scenes::kHouseInterstitialName;
  }
  return s;
}

bool PointerCapture::take(const SDL_Event& e, bool pointer_on_ui) {
  switch (e.type) {
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_ESCAPE && e.key.repeat == 0 && captured_) freed_ = true;
      return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
      return false;
    case SDL_MOUSEBUTTONDOWN:
      // A click on the game view takes the pointer back; on a HUD control it is the
      // control's, so the freed pointer can press pause.
      if (freed_for_player() && e.button.button == SDL_BUTTON_LEFT && !pointer_on_ui) {
        freed_ = false;
        swallow_release_ = true;
        return true;
      }
      return false;
    case SDL_MOUSEBUTTONUP:
      if (swallow_release_ && e.button.button == SDL_BUTTON_LEFT) {
        swallow_release_ = false;
        return true;
      }
      return false;
    default:
      return false;
  }
}

void PointerCapture::update(Engine& engine) {
  PlayState state = read_play_state(engine);
  state.window_focused = focused_;
  wanted_ = pointer_captured(state);
  // A panel, an ad or another scene ends what escape was for.
  if (!wanted_) freed_ = false;
  state.freed_by_player = freed_;
  const bool capture = pointer_captured(state);
  if (capture == captured_) return;
  captured_ = capture;
  if (window_ == nullptr) return;  // deciding only (tests)
  if (SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE) != 0 && !reported_failure_) {
    reported_failure_ = true;
    log_warning(std::string("window: cannot hold the mouse pointer: ") + SDL_GetError());
  }
  if (!capture) {
    // The pointer comes back where the crosshair was, not where it left the window.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_WarpMouseInWindow(window_, w / 2, h / 2);
  }
}

}  // namespace hs::desktop
