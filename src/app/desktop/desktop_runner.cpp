#include "app/desktop/desktop_runner.h"

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>

#include "app/autoplay/autoplay_runner.h"
#include "app/desktop/audio_output.h"
#include "app/desktop/drawn_game.h"
#include "app/desktop/frame_stats.h"
#include "app/desktop/game_renderer.h"
#include "app/desktop/offscreen_game.h"
#include "app/desktop/pointer_capture.h"
#include "app/desktop/screenshot.h"
#include "app/desktop/sdl_input.h"
#include "app/desktop/window.h"
#include "app/desktop/window_loop.h"
#include "app/common/game_setup.h"
#include "platform/audio/audio.h"
#include "kits/fps_controller.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/ui/ui.h"

namespace hs::desktop {
namespace {

// Sound is optional: a machine without an audio device still plays, silently.
std::unique_ptr<AudioOutput> open_sound(Engine& engine) {
  std::shared_ptr<AudioMixer> mixer = install_audio(engine).mixer();
  const AudioFormat format;
  const int rate = format.sample_rate;
  std::string error;
  auto output =
      AudioOutput::open([mixer, rate](float* out, int frames,
                                      int channels) { mixer->mix(out, frames, channels, rate); },
                        error, format);
  if (!output) {
    log_warning("audio: " + error + "; playing without sound");
    return nullptr;
  }
  return output;
}

// The display's refresh rate, or 60 when it does not say.
int refresh_rate(const Window& window) {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window.sdl_window());
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    return mode.refresh_rate;
  }
  return 60;
}

WindowLoopOptions loop_options(const app::Options& options, const Window& window) {
  WindowLoopOptions loop;
  // Played by a person: no faster than the screen shows. Screenshot and frame-count runs
  // go as fast as they can.
  if (options.screenshot.empty() && options.frames < 0) loop.max_frame_rate = refresh_rate(window);
  loop.screenshot_path = options.screenshot;
  if (options.at_frame >= 0) loop.screenshot_frame = static_cast<std::uint64_t>(options.at_frame);
  if (options.frames >= 0) loop.max_frames = static_cast<std::uint64_t>(options.frames);
  return loop;
}

}  // namespace

int run_windowed(app::Options options) {
  // The built-in player plays in the window too, at the display's pace.
  std::optional<autoplay::AutoplaySession> player;
  if (options.autoplay) player.emplace(std::cout, autoplay::PlayerStyle{});
  std::string prepared = player ? player->prepare(options) : std::string();
  if (prepared.empty()) prepared = app::prepare_run(options);
  if (!prepared.empty()) {
    log_error(prepared);
    return 2;
  }
  if (player) player->started();
  // A person at a desk: about 0.3 degrees of turn per pixel of mouse travel.
  if (!options.autoplay) FPSController::mouse_look_scale = 0.1f;
  std::string error;
  auto window = Window::open({}, error);
  if (!window) {
    log_error(error);
    return 2;
  }
  const PixelSize size = window->drawable_size();
  set_screen_size(size.width, size.height);

  std::unique_ptr<SdlInputBridge> input;
  std::unique_ptr<AudioOutput> sound;
  std::optional<DrawnGame> game = start_drawn_game(options, [&](Engine& engine) {
    input = std::make_unique<SdlInputBridge>(install_input(engine), window.get());
    sound = open_sound(engine);
  });
  if (!game) return 2;
  Engine* engine = game->engine.get();
  std::string scene = engine->active_scene_name();
  WindowLoopHooks hooks;
  // The built-in player aims through the input queue; the person's mouse stays free.
  std::optional<PointerCapture> capture;
  if (!player) capture.emplace(window->sdl_window());
  hooks.on_event = [&](const SDL_Event& e) {
    if (capture) {
      const bool button = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
      const Vec2 at = button ? input->to_pixels(e.button.x, e.button.y) : Vec2{};
      if (capture->take(e, event_on_ui(e, at))) return;
    }
    input->feed(e);
  };
  if (player) player->begin(*engine);
  std::optional<FrameStatsLog> frame_stats;
  if (options.frame_stats > 0) frame_stats.emplace(options.frame_stats);
  hooks.before_frame = [&] {
    if (options.confirm_briefing) app::press_briefing_ok();
    if (player && !player->before_frame(*engine)) engine->request_quit();
  };
  hooks.after_frame = [&] {
    if (player) player->after_frame(*engine);
    game->renderer->draw_overlay(game->ui->overlay());
    if (frame_stats) frame_stats->frame_done(game->renderer->stats());
    if (capture) {
      capture->update(*engine);
      input->set_pointer_held(capture->captured());
      // Only a held pointer aims: moving a free pointer to a panel's button, or back to
      // the game view after escape, leaves the view where it was.
      input->set_motion_looks(capture->captured());
    }
    if (engine->active_scene_name() != scene) {
      scene = engine->active_scene_name();
      log_info("scene: " + scene);
    }
  };
  const LoopEnd end = run_window_loop(*engine, *window, loop_options(options, *window), hooks);
  const int played = player ? player->finish(*engine).exit_code : 0;
  sound.reset();  // the audio thread stops before the engine goes away
  engine->shutdown();
  return end == LoopEnd::screenshot_failed ? 1 : played;
}

int run_offscreen(app::Options options) {
  std::string error;
  auto run = OffscreenGame::start(options, error);
  if (!run) {
    log_error(error);
    return 2;
  }
  const auto shot_frame = static_cast<std::uint64_t>(std::max(options.at_frame, 1));
  std::optional<FrameStatsLog> frame_stats;
  if (options.frame_stats > 0) frame_stats.emplace(options.frame_stats);
  for (std::uint64_t frame = 1;; ++frame) {
    run->frame();
    if (frame_stats) {
      glFinish();  // the rasteriser's work belongs to the frame it drew
      frame_stats->frame_done(run->render_stats());
    }
    if (frame == shot_frame && !options.screenshot.empty()) {
      return save_png(run->picture(), options.screenshot) ? 0 : 1;
    }
    if (run->engine().quit_requested()) return 0;
    if (options.frames >= 0 && frame >= static_cast<std::uint64_t>(options.frames)) return 0;
  }
}

}  // namespace hs::desktop
