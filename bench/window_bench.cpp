// A mission as the player sees it: the gameplay scene stepped and drawn into an off-screen
// target (Mesa's software rasteriser on a machine without a GPU), one frame per iteration
// with the GL work finished, in each environment at 1280x720 and 1920x1080. The goals: 30
// frames a second or better at 1280x720 at the default quality, and a frame that costs no
// more CPU over all threads than the bare frame of the first renderer (about 100 ms).
//
// Counters: fps; cpu_ms, the process's CPU time per frame over all threads (the rasteriser's
// included); submit_ms, the wall time of the frame before the GL work is waited for (the
// engine frame and the renderer's calls); draw_calls and triangles of the frame; and the
// run's peak memory (the resident high-water mark). The quality level is the third
// argument (3 is the default a new launch starts on). With HS_BENCH_PICTURES=DIR set, each
// run leaves its last frame in DIR as env<E>-<width>-q<Q>.png, to see what was measured.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/desktop/offscreen_game.h"
#include "app/desktop/screenshot.h"
#include "offscreen_run.h"
#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "platform/render/render.h"
#include "platform/services/prefs.h"

namespace {

using namespace hs;

// VmHWM from /proc/self/status, in megabytes; 0 where the system does not say.
double peak_resident_mb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

void keep_picture(const desktop::OffscreenGame& game, const benchmark::State& state) {
  const char* dir = std::getenv("HS_BENCH_PICTURES");
  if (dir == nullptr || *dir == 0) return;
  const std::string name = "env" + std::to_string(state.range(0)) + "-" +
                           std::to_string(state.range(1)) + "-q" + std::to_string(state.range(2)) +
                           ".png";
  desktop::save_png(game.picture(), (std::filesystem::path(dir) / name).string());
}

void BM_MissionFrame(benchmark::State& state) {
  reset_run_state();
  log_set_echo(false);
  const int width = static_cast<int>(state.range(1));
  const int height = width * 9 / 16;
  const auto dir = bench_run::data_dir("window");
  {
    app::Options options = bench_run::options(dir, "play_tarn");
    options.mission = 5;
    options.environment = static_cast<int>(state.range(0));
    options.confirm_briefing = true;
    std::string error;
    auto game = desktop::OffscreenGame::start(options, error, width, height);
    if (!game) {
      state.SkipWithError(error.c_str());
    } else {
      set_quality_level(static_cast<int>(state.range(2)));
      game->frames(30);  // past the briefing, the herd on its way
      double submit = 0;
      const double cpu_start = bench_run::process_cpu_seconds();
      for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        game->frame();
        submit += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        glFinish();
      }
      const double frames = static_cast<double>(state.iterations());
      state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
      state.counters["cpu_ms"] = (bench_run::process_cpu_seconds() - cpu_start) * 1000.0 / frames;
      state.counters["submit_ms"] = submit * 1000.0 / frames;
      state.counters["draw_calls"] = game->render_stats().draw_calls;
      state.counters["triangles"] = static_cast<double>(game->render_stats().triangles);
      keep_picture(*game, state);
    }
  }
  state.counters["peak_rss_MB"] = peak_resident_mb();
  Prefs::close_shared();
  std::filesystem::remove_all(dir);
  log_set_echo(true);
}
// Environment (0 snow with falling snow, 1 forest with rain, 2 desert), width, quality.
BENCHMARK(BM_MissionFrame)
    ->ArgNames({"env", "width", "quality"})
    ->ArgsProduct({{0, 1, 2}, {1280, 1920}, {3}})
    ->Args({0, 1280, 0})
    ->Args({1, 1280, 0})
    ->Args({2, 1280, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

}  // namespace
