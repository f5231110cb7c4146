// The main menu as the player meets it: building the whole menu scene (panels, 30 mission
// buttons and cards, six rifle models) when returning from a hunt, and a frame of the
// mission list and of the gun shop with its turning rifle.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/common/game_setup.h"
#include "platform/core/engine.h"
#include "platform/services/files.h"
#include "platform/core/log.h"
#include "platform/services/prefs.h"
#include "platform/core/run_state.h"
#include "scenes/scenes.h"
#include "shell/LevelSelection_Tarn.h"
#include "shell/USER_INTERFACE.h"

namespace {

// Keeps the benchmark's progress store out of the player's data folder.
struct ScratchDataDir {
  std::filesystem::path dir;
  ScratchDataDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "huntscope-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dir = pattern;
    hs::set_data_dir(dir);
  }
  ~ScratchDataDir() {
    hs::Prefs::close_shared();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

struct Game {
  ScratchDataDir data;
  std::unique_ptr<hs::Engine> engine;
  Game() {
    hs::reset_run_state();
    hs::log_set_echo(false);
    engine = std::make_unique<hs::Engine>();
    hs::app::install_facilities(*engine, hs::app::Options{});
    engine->set_build_list(scenes::build_list());
  }
  LevelSelection_Tarn& open_selection() {
    engine->load_scene_now(scenes::kMainMenuName);
    engine->frame(1.0f / 60);
    USER_INTERFACE& menu = *USER_INTERFACE::instance.get();
    menu.SelectBtton();
    return *menu.LevelSelection_1->get_component<LevelSelection_Tarn>();
  }
};

void BM_BuildMainMenu(benchmark::State& state) {
  Game game;
  for (auto _ : state) game.engine->load_scene_now(scenes::kMainMenuName);
}
BENCHMARK(BM_BuildMainMenu)->Unit(benchmark::kMillisecond);

void BM_MissionListFrame(benchmark::State& state) {
  Game game;
  game.open_selection();
  for (auto _ : state) game.engine->frame(1.0f / 60);
}
BENCHMARK(BM_MissionListFrame)->Unit(benchmark::kMicrosecond);

void BM_GunShopFrame(benchmark::State& state) {
  Game game;
  LevelSelection_Tarn& s = game.open_selection();
  s.SelectLevel(0);
  s.Select_Env();
  for (auto _ : state) game.engine->frame(1.0f / 60);
}
BENCHMARK(BM_GunShopFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
