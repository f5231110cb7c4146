// The menu screens as the player sees them: the menu scene stepped and drawn into an
// off-screen 1280x720 target (Mesa's software rasteriser on a machine without a GPU), one
// frame per iteration with the GL work finished, on the main menu, the environment choice,
// the gun shop and the HUNTER screen, each reached by tapping as a player does. The menus'
// 3D pictures of still things (the grounds, the shop's rifle cards) are drawn as their
// screen opens and then kept, so a screen costs what its own view costs: the goal is a main
// menu of a few dozen draw calls, and no screen above a hundred or so.
//
// Counters: fps; cpu_ms, the process's CPU time per frame over all threads; draw_calls and
// triangles of the frame.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop/offscreen_game.h"
#include "offscreen_run.h"
#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "platform/services/prefs.h"

namespace {

using namespace hs;

// The taps that lead from the main menu to each screen measured.
const std::vector<std::vector<std::string>> kScreens = {
    {},                                            // main menu
    {"Playbtn", "Level1", "SelectBtn"},            // environment choice
    {"Playbtn", "Level1", "SelectBtn", "Forest"},  // gun shop
    {"HunterBtn"},                                 // the hunter with his rifle
};

void BM_MenuFrame(benchmark::State& state) {
  reset_run_state();
  log_set_echo(false);
  const auto dir = bench_run::data_dir("menu");
  {
    app::Options options = bench_run::options(dir, "USER INTERFACE_Tarn");
    options.taps = kScreens[static_cast<std::size_t>(state.range(0))];
    std::string error;
    auto game = desktop::OffscreenGame::start(options, error);
    if (!game) {
      state.SkipWithError(error.c_str());
    } else {
      game->frames(120);  // every tap made, the screen's pictures drawn and put away
      const double cpu_start = bench_run::process_cpu_seconds();
      for (auto _ : state) {
        game->frame();
        glFinish();
      }
      const double frames = static_cast<double>(state.iterations());
      state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
      state.counters["cpu_ms"] = (bench_run::process_cpu_seconds() - cpu_start) * 1000.0 / frames;
      state.counters["draw_calls"] = game->render_stats().draw_calls;
      state.counters["triangles"] = static_cast<double>(game->render_stats().triangles);
    }
  }
  Prefs::close_shared();
  std::filesystem::remove_all(dir);
  log_set_echo(true);
}
// Screen: 0 main menu, 1 environment choice, 2 gun shop, 3 HUNTER.
BENCHMARK(BM_MenuFrame)
    ->ArgNames({"screen"})
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

}  // namespace
