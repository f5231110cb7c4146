// Ray casts over the hunting ground: a 513×513 terrain with 300 or 3,000 animal-sized
// colliders. Ten times the colliders should cost less than twice as much per ray (the
// broadphase works), and our cast should cost at most 1.5× a raw Bullet rayTest on the same
// world (our filtering and bookkeeping are cheap).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/Layers.h"
#include "large_terrain.h"
#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/core/random.h"
#include "platform/core/run_state.h"

namespace {

constexpr int kMostAnimals = 3000;
constexpr int kRays = 4096;

struct Ray {
  hs::Vec3 from, dir;
};

// One engine for the whole run; a benchmark switches on the first N animals it needs.
struct Level {
  std::unique_ptr<hs::Engine> engine;
  hs::Terrain* terrain = nullptr;
  std::vector<hs::SceneObject*> animals;
  std::vector<Ray> rays;
  int active = -1;

  Level() {
    hs::reset_run_state();
    hs::log_set_echo(false);
    hs::random::seed(1234);
    engine = std::make_unique<hs::Engine>();
    terrain = &bench::add_large_terrain(*engine);
    for (int i = 0; i < kMostAnimals; ++i) {
      auto& a = engine->create_object("animal");
      const hs::Vec3 at{hs::random::range(5.0f, 995.0f), 0, hs::random::range(5.0f, 995.0f)};
      a.transform().set_position({at.x, terrain->sample_height(at) + 0.8f, at.z});
      a.transform().set_rotation(hs::Quat::euler(0, hs::random::range(0.0f, 360.0f), 0));
      a.add<hs::BoxCollider>(hs::Vec3{0.6f, 1.2f, 1.8f});         // a deer's body
      a.add<hs::SphereCollider>(0.25f, hs::Vec3{0, 0.7f, 1.1f});  // and its head
      animals.push_back(&a);
    }
    // Aim rays: from a hunter's eye, nearly level, in any direction, 2000 m long.
    for (int i = 0; i < kRays; ++i) {
      const hs::Vec3 at{hs::random::range(50.0f, 950.0f), 0, hs::random::range(50.0f, 950.0f)};
      const hs::Vec3 eye{at.x, terrain->sample_height(at) + 1.7f, at.z};
      const hs::Quat look =
          hs::Quat::euler(hs::random::range(-1.0f, 4.0f), hs::random::range(0.0f, 360.0f), 0);
      rays.push_back({eye, look * hs::Vec3::forward()});
    }
  }

  void use(int count) {
    if (count == active) return;
    for (int i = 0; i < kMostAnimals; ++i) animals[static_cast<size_t>(i)]->set_active(i < count);
    engine->run_frames(2, 0.02f);
    active = count;
  }
};

Level& level() {
  static Level l;
  return l;
}

void BM_Raycast(benchmark::State& state) {
  Level& l = level();
  l.use(static_cast<int>(state.range(0)));
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = l.rays[i++ % l.rays.size()];
    auto hit = hs::physics::raycast(r.from, r.dir, 2000.0f, game_layers::kAimLayers);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast)->Arg(300)->Arg(3000);

void BM_RaycastAll(benchmark::State& state) {
  Level& l = level();
  l.use(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    const Ray& r = l.rays[i++ % l.rays.size()];
    auto hits = hs::physics::raycast_all(r.from, r.dir, 2000.0f, game_layers::kAimLayers);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_RaycastAll)->Arg(300)->Arg(3000);

// The same rays straight into Bullet, with no mask and no conversion.
void BM_RawBulletRayTest(benchmark::State& state) {
  Level& l = level();
  l.use(static_cast<int>(state.range(0)));
  btDiscreteDynamicsWorld& world = l.engine->system<hs::PhysicsWorld>()->bullet();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = l.rays[i++ % l.rays.size()];
    const btVector3 from(r.from.x, r.from.y, r.from.z);
    const btVector3 to = from + btVector3(r.dir.x, r.dir.y, r.dir.z) * 2000.0f;
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_collisionFilterGroup = cb.m_collisionFilterMask = -1;  // everything, as our cast sees it
    world.rayTest(from, to, cb);
    hits += cb.hasHit();
    benchmark::DoNotOptimize(cb.m_collisionObject);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RawBulletRayTest)->Arg(300)->Arg(3000);

// A physics step of the level with every animal moved by code (the worst case for sync).
void BM_StepWithMovingAnimals(benchmark::State& state) {
  Level& l = level();
  l.use(static_cast<int>(state.range(0)));
  hs::PhysicsWorld& world = *l.engine->system<hs::PhysicsWorld>();
  float t = 0;
  for (auto _ : state) {
    t += 0.02f;
    for (int i = 0; i < state.range(0); ++i)
      l.animals[static_cast<size_t>(i)]->transform().translate({0.01f * std::sin(t + i), 0, 0});
    world.on_physics_step(*l.engine, 0.02f);
  }
}
BENCHMARK(BM_StepWithMovingAnimals)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The same step with nothing moving: still colliders cost nothing per step.
void BM_StepWithStillAnimals(benchmark::State& state) {
  Level& l = level();
  l.use(static_cast<int>(state.range(0)));
  hs::PhysicsWorld& world = *l.engine->system<hs::PhysicsWorld>();
  for (auto _ : state) world.on_physics_step(*l.engine, 0.02f);
}
BENCHMARK(BM_StepWithStillAnimals)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
