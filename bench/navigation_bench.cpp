// Navigation over the hunting ground: building the mesh of a 513×513 terrain of 1000×1000 m
// with scattered rocks, and one frame of 200 agents walking on it (goal: under 1 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "large_terrain.h"
#include "platform/core/log.h"
#include "platform/navigation/navigation_system.h"
#include "platform/core/random.h"
#include "platform/core/run_state.h"

namespace {

struct Ground {
  std::unique_ptr<hs::Engine> engine;
  hs::Terrain* terrain = nullptr;

  Ground() {
    hs::reset_run_state();
    hs::log_set_echo(false);
    hs::random::seed(99);
    engine = std::make_unique<hs::Engine>();
    terrain = &bench::add_large_terrain(*engine);
    for (int i = 0; i < 400; ++i) {  // rocks the animals walk around
      auto& rock = engine->create_object("rock");
      const hs::Vec3 at{hs::random::range(0.0f, 1000.0f), 0, hs::random::range(0.0f, 1000.0f)};
      rock.transform().set_position({at.x, terrain->sample_height(at), at.z});
      rock.add<hs::BoxCollider>(
          hs::Vec3{hs::random::range(1.0f, 4.0f), 3, hs::random::range(1.0f, 4.0f)});
    }
  }
  hs::Vec3 random_point() const {
    const hs::Vec3 at{hs::random::range(20.0f, 980.0f), 0, hs::random::range(20.0f, 980.0f)};
    return {at.x, terrain->sample_height(at), at.z};
  }
};

Ground& ground() {
  static Ground g;
  return g;
}

void BM_NavmeshBuild(benchmark::State& state) {
  Ground& g = ground();
  hs::navigation::BuildSettings settings;
  settings.cell_size = static_cast<float>(state.range(0)) / 100.0f;
  settings.tile_size = static_cast<int>(state.range(1));
  hs::navigation::BuildReport report;
  for (auto _ : state) report = hs::navigation::build_for_scene(*g.engine, settings);
  state.counters["tiles"] = report.tiles;
  state.counters["polygons"] = report.polygons;
}
// Cell sizes of 0.5 m (the default), 0.75 m and 1 m in tiles of 64 cells, and 0.5 m in 32.
BENCHMARK(BM_NavmeshBuild)
    ->Args({50, 64})
    ->Args({75, 64})
    ->Args({100, 64})
    ->Args({50, 32})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_Frame200Agents(benchmark::State& state) {
  Ground& g = ground();
  if (!hs::navigation::has_mesh(*g.engine)) hs::navigation::build_for_scene(*g.engine);
  // Herds of animals: in groups of ten, each animal off to its own spot nearby.
  std::vector<hs::NavMeshAgent*> agents;
  for (int herd = 0; herd < 20; ++herd) {
    const hs::Vec3 home = g.random_point();
    for (int i = 0; i < 10; ++i) {
      auto& o = g.engine->create_object("animal");
      o.transform().set_position(
          home + hs::Vec3{hs::random::range(-8.0f, 8.0f), 0, hs::random::range(-8.0f, 8.0f)});
      auto& a = o.add<hs::NavMeshAgent>();
      a.speed = 4;
      agents.push_back(&a);
    }
  }
  auto retarget = [&](hs::NavMeshAgent& a) {
    const hs::Vec3 p = a.transform().position();
    a.set_destination(
        p + hs::Vec3{hs::random::range(-60.0f, 60.0f), 0, hs::random::range(-60.0f, 60.0f)});
  };
  for (auto* a : agents) retarget(*a);
  g.engine->run_frames(30, 1.0f / 60.0f);  // paths found, everyone walking
  for (auto _ : state) {
    g.engine->frame(1.0f / 60.0f);
    state.PauseTiming();
    for (auto* a : agents)
      if (a->remaining_distance() < 0.5f) retarget(*a);
    state.ResumeTiming();
  }
  int walking = 0;
  for (auto* a : agents) walking += a->velocity().length() > 0.5f;
  state.counters["walking"] = walking;
  for (auto* a : agents) g.engine->destroy(&a->object());
  g.engine->frame(1.0f / 60.0f);
}
BENCHMARK(BM_Frame200Agents)->Unit(benchmark::kMicrosecond);

}  // namespace
