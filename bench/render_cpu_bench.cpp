// The renderer's CPU work: building a terrain mesh once per level, and simulating the
// particles of every effect each frame (snowfall plus a few bursts at once).
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/desktop/particle_simulator.h"
#include "app/desktop/primitives.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/core/run_state.h"

namespace {

using namespace hs;
using namespace hs::desktop;

void BM_TerrainMesh513(benchmark::State& state) {
  // The heights are sampled once, before timing starts, so only make_heightfield is measured. The
  // sine and cosine product keeps them between -20 and 20.
  const TerrainData data = TerrainData::from_function(513, {1000, 0, 1000}, [](float x, float z) {
    return std::sin(x * 0.01f) * std::cos(z * 0.01f) * 20;
  });
  const int step = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(make_heightfield(data.heights, data.resolution, {1000, 1000}, step));
  }
}
BENCHMARK(BM_TerrainMesh513)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ParticleFrame(benchmark::State& state) {
  reset_run_state();
  Engine engine;
  std::vector<ParticleEffect*> effects;
  SceneObject& weather = engine.create_object("Snow");
  ParticleEffect& snow = weather.add<ParticleEffect>(ParticleKind::snow);
  // Looping keeps the effect emitting for the whole run; at 800 flakes a second living 4 seconds,
  // these settings call for about 3,200 flakes at once.
  snow.loop = true;
  snow.emission_rate = 800;
  snow.lifetime = 4;
  snow.area = {60, 20, 60};
  snow.play();
  // The list holds plain pointers to components on the engine's objects, so the engine has to
  // outlive every use of it.
  effects.push_back(&snow);
  for (int i = 0; i < 8; ++i) {
    SceneObject& o = engine.create_object("Burst");
    ParticleEffect& burst = o.add<ParticleEffect>(ParticleKind::blood);
    burst.loop = true;
    burst.emission_rate = 100;
    burst.play();
    effects.push_back(&burst);
  }
  ParticleSimulator simulator;
  // 300 steps of 1/60 s make 5 s, longer than the snow's 4 s lifetime, so the first flakes have
  // expired and births balance deaths before timing begins.
  for (int i = 0; i < 300; ++i) simulator.update(effects, 1.0f / 60, 1.0f);  // reach steady state
  std::vector<Billboard> blended, additive;
  for (auto _ : state) {
    simulator.update(effects, 1.0f / 60, 1.0f);
    // Clearing keeps each vector's capacity, so later passes reuse the storage instead of
    // allocating it again.
    blended.clear();
    additive.clear();
    simulator.collect(blended, additive);
    benchmark::DoNotOptimize(blended.data());
  }
  state.counters["particles"] = static_cast<double>(simulator.particle_count());
}
BENCHMARK(BM_ParticleFrame);

}  // namespace
