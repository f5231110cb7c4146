#include "app/headless/headless_runner.h"

#include <chrono>
#include <thread>

#include <iostream>

#include "app/autoplay/autoplay_runner.h"
#include "app/common/game_setup.h"
#include "platform/core/log.h"

namespace hs::app {
namespace {

// Without a player and without a frame count, a headless run shows the start of the game
// for this long and ends.
constexpr int kDefaultHeadlessFrames = 60 * 30;

}  // namespace

int run_headless(Options options) {
  if (options.autoplay || !options.replay.empty()) {
    autoplay::install_stop_signals();
    return autoplay::run_autoplay(options, std::cout).exit_code;
  }
  if (!options.record.empty()) {
    log_error("--record: only the built-in player's runs are recorded (add --autoplay)");
    return 2;
  }
  if (std::string e = prepare_run(options); !e.empty()) {
    log_error(e);
    return 2;
  }
  auto engine = create_game_engine(options);
  if (!load_first_scene(*engine, options)) return 2;
  int frames = options.frames >= 0 ? options.frames : kDefaultHeadlessFrames;
  std::string scene = engine->active_scene_name();
  log_info("scene: " + scene);
  auto started = std::chrono::steady_clock::now();
  for (int i = 0; frames < 0 || i < frames; ++i) {
    if (options.confirm_briefing) press_briefing_ok();
    engine->frame(options.step);
    if (engine->active_scene_name() != scene) {
      scene = engine->active_scene_name();
      log_info("scene: " + scene);
    }
    if (engine->quit_requested()) break;
    if (options.time_warp > 0) {
      // Pace the run: frame i is due at i * step / warp seconds after the start.
      auto due = started + std::chrono::duration<double>((i + 1) * options.step / options.time_warp);
      std::this_thread::sleep_until(due);
    }
  }
  engine->shutdown();
  return 0;
}

}  // namespace hs::app
