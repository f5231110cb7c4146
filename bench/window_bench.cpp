// A mission as the player sees it: the gameplay scene stepped and drawn at 1280x720 into an
// off-screen target (Mesa's software rasteriser on a machine without a GPU), one frame per
// iteration with the GL work finished. The goal is 30 frames a second or better. The run's
// peak memory (the process's resident high-water mark) is reported beside it.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/desktop/offscreen_game.h"
#include "platform/services/prefs.h"
#include "platform/core/run_state.h"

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

void BM_MissionFrame1280x720(benchmark::State& state) {
  reset_run_state();
  const auto dir =
      std::filesystem::temp_directory_path() / ("hs-window-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    app::Options options;
    options.headless = true;
    options.seed_given = true;
    options.seed = 3;
    options.data_dir = dir.string();
    options.scene = "play_tarn";
    options.mission = 5;
    options.environment = static_cast<int>(state.range(0));
    options.confirm_briefing = true;
    std::string error;
    auto game = desktop::OffscreenGame::start(options, error);
    if (!game) {
      state.SkipWithError(error.c_str());
    } else {
      game->frames(30);  // past the briefing, the herd on its way
      for (auto _ : state) {
        game->frame();
        glFinish();
      }
      state.counters["fps"] =
          benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
  }
  state.counters["peak_rss_MB"] = peak_resident_mb();
  Prefs::close_shared();
  std::filesystem::remove_all(dir);
}
// 0 snow (falling snow), 1 forest (rain), 2 desert.
BENCHMARK(BM_MissionFrame1280x720)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->MinTime(3);

}  // namespace
