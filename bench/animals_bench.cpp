// Two hundred animals of every species living on the hunting ground: one frame of the whole
// gameplay scene with them wandering, grazing and keeping with their herds, and one right
// after a shot sent the nearest of them running (goal: under 2 ms a frame).
#include <benchmark/benchmark.h>

#include <vector>

#include "app/common/game_setup.h"
#include "core/GlobalScripts.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "missions/Timer.h"
#include "kits/animal_ai.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/run_state.h"
#include "scenes/gameplay/animal_models.h"
#include "scenes/gameplay/gameplay_world.h"
#include "scenes/scenes.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kAnimals = 200;

struct Field {
  std::unique_ptr<hs::Engine> engine;

  Field() {
    hs::reset_run_state();
    hs::log_set_echo(false);
    hs::random::seed(5);
    engine = hs::app::create_game_engine(hs::app::Options{});
    GlobalScripts::CurrLevelIndex = 0;
    engine->load_scene_now(scenes::kGameplayName);
    engine->frame(kFrame);
    GamePlay_UI_Handler_Tarn::instance.get()->OnObjectiveOk();
    // The valley below the hunter's ridge, in herds of ten of one species.
    const auto& species = scenes::gameplay::all_species();
    for (int herd = 0; herd < kAnimals / 10; ++herd) {
      hs::Template t = scenes::gameplay::animal_template(species[herd % species.size()]);
      const float hx = hs::random::range(-700.0f, 700.0f), hz = hs::random::range(-400.0f, 700.0f);
      for (int i = 0; i < 10; ++i) {
        const float x = hx + hs::random::range(-15.0f, 15.0f);
        const float z = hz + hs::random::range(-15.0f, 15.0f);
        engine->instantiate(t, {x, scenes::gameplay::ground_height(x, z), z}, hs::Quat::identity());
      }
    }
    run(3.0f);  // everyone placed, herds formed, the first walks under way
  }
  ~Field() { engine->shutdown(); }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) frame();
  }
  void frame() {
    Timer::TimeManager_Tarn.get()->time = 1e6f;  // the clock must not run out
    engine->frame(kFrame);
  }
  int count(hs::AnimalState s) const {
    int n = 0;
    for (hs::AnimalAI* a : engine->system<hs::AnimalAISystem>()->animals()) n += a->state() == s;
    return n;
  }
  int animals() const {
    return static_cast<int>(engine->system<hs::AnimalAISystem>()->animals().size());
  }
};

void report(benchmark::State& state, const Field& f) {
  state.counters["animals"] = f.animals();
  state.counters["walking"] = f.count(hs::AnimalState::walk) + f.count(hs::AnimalState::follow);
  state.counters["fleeing"] = f.count(hs::AnimalState::flee);
}

void BM_Frame200Animals(benchmark::State& state) {
  Field f;
  for (auto _ : state) f.frame();
  report(state, f);
}
BENCHMARK(BM_Frame200Animals)->Unit(benchmark::kMicrosecond);

void BM_Frame200AnimalsAfterAShot(benchmark::State& state) {
  Field f;
  // Shots all over the valley: every animal in earshot runs, asking for long paths at once.
  for (auto _ : state) {
    state.PauseTiming();
    const float x = hs::random::range(-700.0f, 700.0f), z = hs::random::range(-400.0f, 700.0f);
    state.ResumeTiming();
    hs::animal_ai::report_shot(*f.engine, {0, 60, -650},
                               {x, scenes::gameplay::ground_height(x, z), z});
    f.frame();
  }
  report(state, f);
}
BENCHMARK(BM_Frame200AnimalsAfterAShot)->Unit(benchmark::kMicrosecond);

}  // namespace
