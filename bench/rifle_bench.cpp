// Ray casts of a live mission: the aim ray every frame, and a bullet's rays every physics
// step (the impact test over the path it travelled, the running look-ahead and the three
// staged look-ahead rays), in the gameplay scene of the mission with the most animals.
// Goal: the casts of one frame cost under 0.2 ms. The whole frame of that mission with a
// bullet in the air is measured beside it for scale.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "core/Layers.h"
#include "animals/DamageManager.h"
#include "app/common/game_setup.h"
#include "bulletcam/follow.h"
#include "core/GlobalScripts.h"
#include "core/MissionTable.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "kits/action_camera.h"
#include "kits/fps_controller.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/core/run_state.h"
#include "rifle/Gun.h"
#include "scenes/scenes.h"

namespace {

int largest_mission() { return MissionTable::Shared().MostAnimals(); }

struct Mission {
  std::unique_ptr<hs::Engine> engine;
  int animals = 0;
  hs::Vec3 eye, aim;

  Mission() {
    hs::reset_run_state();
    hs::log_set_echo(false);
    engine = hs::app::create_game_engine(hs::app::Options{});
    GlobalScripts::CurrLevelIndex = largest_mission();
    engine->load_scene_now(scenes::kGameplayName);
    engine->frame(1.0f / 60);
    GamePlay_UI_Handler_Tarn::instance.get()->OnObjectiveOk();
    engine->run_frames(30, 1.0f / 60);
    auto all = engine->find_components<DamageManager>();
    animals = static_cast<int>(all.size());
    Gun& gun = *Gun::instance.get().get();
    eye = gun.NormalCamera->transform().position();
    // Look at the nearest animal, as a hunter about to shoot does.
    hs::Vec3 target = all.front()->transform().position();
    for (DamageManager* d : all)
      if (hs::distance(d->transform().position(), eye) < hs::distance(target, eye))
        target = d->transform().position();
    aim = (target + hs::Vec3{0, 0.6f, 0} - eye).normalized();
  }
  static Mission& shared() {
    static Mission m;
    return m;
  }
};

// The casts of one frame, worst case: every stage of the look-ahead runs.
void BM_RayCastsPerFrame(benchmark::State& state) {
  Mission& m = Mission::shared();
  const float step = 790.0f * 0.02f;
  float along = 0;
  for (auto _ : state) {
    // The aim ray of the scope camera.
    benchmark::DoNotOptimize(hs::physics::raycast(m.eye, m.aim, 2000, game_layers::kAimLayers));
    // The bullet somewhere along the shot.
    hs::Vec3 at = m.eye + m.aim * along;
    along = along + step > 600 ? 0 : along + step;
    benchmark::DoNotOptimize(hs::physics::raycast_all(at, m.aim, step, game_layers::kAimLayers));
    benchmark::DoNotOptimize(hs::physics::raycast_all(at, m.aim, 40, game_layers::kAimLayers));
    for (float range : {2000.0f, 30.0f, 5.0f})
      benchmark::DoNotOptimize(hs::physics::raycast(at, m.aim, range));
  }
  state.counters["animals"] = m.animals;
  state.counters["rays"] = 6;
}
BENCHMARK(BM_RayCastsPerFrame)->Unit(benchmark::kMicrosecond);

// A whole frame of that mission with a bullet in the air (a new shot when one is gone).
void BM_LiveMissionFrameWithABullet(benchmark::State& state) {
  Mission& m = Mission::shared();
  Gun& gun = *Gun::instance.get().get();
  hs::FPSController& motor = *m.engine->find_component<hs::FPSController>();
  motor.set_look(-std::asin(m.aim.y) * hs::kRad2Deg, std::atan2(m.aim.x, m.aim.z) * hs::kRad2Deg);
  for (auto _ : state) {
    if (!gun.live_bullet()) {
      m.engine->time().time_scale = 1;
      gun.Shoot();
    }
    m.engine->frame(1.0f / 60);
  }
  state.counters["animals"] = m.animals;
}
BENCHMARK(BM_LiveMissionFrameWithABullet)->Unit(benchmark::kMicrosecond);

}  // namespace
