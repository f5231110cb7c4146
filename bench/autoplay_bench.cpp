// The built-in player over many missions in one process: wall time per mission, and the
// resident memory after the first missions and at the end, which should stay flat (a scene
// that leaks shows as growth per mission).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/autoplay/autoplay_runner.h"
#include "app/common/game_setup.h"
#include "platform/core/log.h"
#include "platform/services/prefs.h"

namespace {

// Takes the second field of statm, the resident size in pages, and multiplies it by the page size:
// 25600 pages of 4096 bytes give 100 MB. The result is 0 when the file can't be opened or read.
double resident_mb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_ThirtyMissionsInOneProcess(benchmark::State& state) {
  constexpr int kMissions = 30, kWarmUp = 6;
  hs::log_set_echo(false);
  for (auto _ : state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "huntscope-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so from here on pattern holds the real
    // folder name, used as the data folder and removed at the end.
    if (!::mkdtemp(pattern.data())) state.SkipWithError("no scratch folder");
    hs::app::Options o;
    o.headless = o.autoplay = true;
    o.seed = 11;
    o.seed_given = true;
    o.data_dir = pattern;
    o.step = 1.0f / 30.0f;
    o.count = kMissions;
    // Ten rounds of three missions, joined by commas as 0-2,0-2 and so on, make the 30 that count
    // asks for.
    for (int round = 0; round < kMissions / 3; ++round) o.missions += round ? ",0-2" : "0-2";
    std::ostringstream out;
    hs::autoplay::AutoplaySession session(out, {});
    std::string e = session.prepare(o);
    if (e.empty()) e = hs::app::prepare_run(o);
    if (!e.empty()) state.SkipWithError(e.c_str());
    session.started();
    auto engine = hs::app::create_game_engine(o);
    hs::app::load_first_scene(*engine, o);
    session.begin(*engine);
    double warm = 0;
    while (session.before_frame(*engine)) {
      engine->frame(o.step);
      session.after_frame(*engine);
      // Sampled once, on the first frame with six outcomes reached; zero stands for not yet
      // sampled.
      if (warm == 0 && session.outcomes() >= kWarmUp) warm = resident_mb();
    }
    // Read before the session and engine are torn down, so memory freed by the shutdown can't hide
    // growth.
    const double end = resident_mb();
    session.finish(*engine);
    engine->shutdown();
    engine.reset();
    hs::Prefs::close_shared();
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    state.counters["rss_mb_after_warm_up"] = warm;
    state.counters["rss_mb_at_end"] = end;
    // Spread over the 24 missions after the warm-up: 2.4 MB more at the end is about 102 KB per
    // mission.
    state.counters["growth_kb_per_mission"] = (end - warm) * 1024.0 / (kMissions - kWarmUp);
  }
  state.counters["missions"] = kMissions;
}
BENCHMARK(BM_ThirtyMissionsInOneProcess)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
