#include "app/desktop/desktop_runner.h"

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>

#include "app/autoplay/autoplay_runner.h"
#include "app/desktop/audio_output.h"
#include "app/desktop/game_renderer.h"
#include "app/desktop/offscreen.h"
#include "app/desktop/pointer_capture.h"
#include "app/desktop/screenshot.h"
#include "app/desktop/sdl_input.h"
#include "app/desktop/window.h"
#include "app/desktop/window_loop.h"
#include "app/headless/game_setup.h"
#include "platform/audio.h"
#include "platform/fps_controller.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/ui.h"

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

// The game's engine with its facilities and the UI, then `extras` (window input, sound),
// then the renderer, added last so it draws what every other facility left for the frame.
// Null after logging why.
struct DrawnGame {
  std::unique_ptr<Engine> engine;
  UiSystem* ui = nullptr;
  GameRenderer* renderer = nullptr;
};

std::optional<DrawnGame> start_game(const app::Options& options,
                                    const std::function<void(Engine&)>& extras = {}) {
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
  game.renderer = &game.engine->add_system(std::move(renderer));
  if (!app::load_first_scene(*game.engine, options)) return std::nullopt;
  log_info("scene: " + game.engine->active_scene_name());
  return game;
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
  std::optional<DrawnGame> game = start_game(options, [&](Engine& engine) {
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
    if (capture && capture->take(e, ui::pointer_on_ui())) return;
    input->feed(e);
  };
  if (player) player->begin(*engine);
  hooks.before_frame = [&] {
    if (options.confirm_briefing) app::press_briefing_ok();
    if (player && !player->before_frame(*engine)) engine->request_quit();
  };
  hooks.after_frame = [&] {
    if (player) player->after_frame(*engine);
    game->renderer->draw_overlay(game->ui->overlay());
    if (capture) {
      capture->update(*engine);
      input->set_pointer_held(capture->captured());
      input->set_motion_looks(!capture->freed_for_player());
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
  if (std::string e = app::prepare_run(options); !e.empty()) {
    log_error(e);
    return 2;
  }
  std::string error;
  auto target = OffscreenContext::open(1280, 720, error);
  if (!target) {
    log_error("cannot draw without a window: " + error);
    return 2;
  }
  set_screen_size(target->width(), target->height());
  std::optional<DrawnGame> game = start_game(options);
  if (!game) return 2;
  Engine* engine = game->engine.get();
  const auto shot_frame = static_cast<std::uint64_t>(std::max(options.at_frame, 1));
  int status = 0;
  for (std::uint64_t frame = 1;; ++frame) {
    if (options.confirm_briefing) app::press_briefing_ok();
    engine->frame(options.step);
    game->renderer->draw_overlay(game->ui->overlay());
    if (frame == shot_frame && !options.screenshot.empty()) {
      status = save_png(target->read(), options.screenshot) ? 0 : 1;
      break;
    }
    if (engine->quit_requested()) break;
    if (options.frames >= 0 && frame >= static_cast<std::uint64_t>(options.frames)) break;
  }
  engine->shutdown();
  return status;
}

}  // namespace hs::desktop
