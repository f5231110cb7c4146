// The gameplay scene headless: one frame of game logic with the largest mission's animals,
// and building the scene.
#include <benchmark/benchmark.h>

#include "app/common/game_setup.h"
#include "core/GlobalScripts.h"
#include "core/MissionTable.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "missions/Timer.h"
#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "scenes/scenes.h"

namespace {

// The mission that spawns the most animals.
int largest_mission() { return MissionTable::Shared().MostAnimals(); }

std::unique_ptr<hs::Engine> game_engine() {
  hs::reset_run_state();
  hs::log_set_echo(false);
  return hs::app::create_game_engine(hs::app::Options{});
}

void BM_GameplayFrame(benchmark::State& state) {
  auto engine = game_engine();
  GlobalScripts::CurrLevelIndex = largest_mission();
  engine->load_scene_now(scenes::kGameplayName);
  engine->frame(1.0f / 60);
  GamePlay_UI_Handler_Tarn::instance.get()->OnObjectiveOk();
  for (auto _ : state) {
    // The clock must not run out during the measurement.
    Timer::TimeManager_Tarn.get()->time = 1e6f;
    engine->frame(1.0f / 60);
  }
  state.counters["animals"] =
      static_cast<double>(MissionTable::Shared().at(largest_mission()).TargetCount);
  engine->shutdown();
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond);

void BM_BuildGameplayScene(benchmark::State& state) {
  auto engine = game_engine();
  GlobalScripts::CurrLevelIndex = largest_mission();
  for (auto _ : state) {
    engine->load_scene_now(scenes::kGameplayName);
    engine->frame(1.0f / 60);  // first start steps, spawning
  }
  engine->shutdown();
}
BENCHMARK(BM_BuildGameplayScene)->Unit(benchmark::kMillisecond);

}  // namespace
