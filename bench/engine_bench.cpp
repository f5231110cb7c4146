// Per-frame costs of the engine core: hook dispatch against a plain virtual loop, a frame in
// which many scheduled calls and routines fall due, and lookups by type among many objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/run_state.h"

namespace {

constexpr int kComponents = 10000;

struct Counter : hs::Component {
  int n = 0;
  void on_frame() override { benchmark::DoNotOptimize(++n); }
  void Tick() { benchmark::DoNotOptimize(++n); }
  void schedule(float delay) { HS_INVOKE(Tick, delay); }
  hs::Routine Spin() {
    for (;;) {
      benchmark::DoNotOptimize(++n);
      co_await hs::next_frame();
    }
  }
  void spin() { HS_START_ROUTINE(Spin); }
};

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void update() = 0;
};
struct PlainCounter : PlainBase {
  int n = 0;
  void update() override { benchmark::DoNotOptimize(++n); }
};

std::unique_ptr<hs::Engine> make_engine() {
  hs::reset_run_state();
  hs::log_set_echo(false);
  auto engine = std::make_unique<hs::Engine>();
  engine->time().fixed_delta = 0;  // no physics steps: measure the per-frame hooks alone
  return engine;
}

void BM_FrameDispatch(benchmark::State& state) {
  auto engine = make_engine();
  for (int i = 0; i < kComponents; ++i) engine->create_object("c").add<Counter>();
  engine->frame(1.0f / 60);
  for (auto _ : state) engine->frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_FrameDispatch);

// The same components reached through a plain loop of virtual calls: the practical floor.
void BM_PlainVirtualLoop(benchmark::State& state) {
  auto engine = make_engine();
  std::vector<hs::Component*> components;
  for (int i = 0; i < kComponents; ++i) components.push_back(&engine->create_object("c").add<Counter>());
  for (auto _ : state)
    for (hs::Component* c : components) c->on_frame();
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_PlainVirtualLoop);

// Small objects packed together, for scale: what a data-oriented layout would give.
void BM_PackedVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> objects;
  for (int i = 0; i < kComponents; ++i) objects.push_back(std::make_unique<PlainCounter>());
  for (auto _ : state)
    for (auto& o : objects) o->update();
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_PackedVirtualLoop);

void BM_ThousandScheduledCallsDue(benchmark::State& state) {
  auto engine = make_engine();
  std::vector<Counter*> counters;
  for (int i = 0; i < 1000; ++i) counters.push_back(&engine->create_object("c").add<Counter>());
  for (auto _ : state) {
    state.PauseTiming();
    for (Counter* c : counters) c->schedule(0.0f);
    state.ResumeTiming();
    engine->frame(1.0f / 60);
  }
}
BENCHMARK(BM_ThousandScheduledCallsDue);

void BM_ThousandRoutinesDue(benchmark::State& state) {
  auto engine = make_engine();
  for (int i = 0; i < 1000; ++i) engine->create_object("c").add<Counter>().spin();
  for (auto _ : state) engine->frame(1.0f / 60);
}
BENCHMARK(BM_ThousandRoutinesDue);

// A lookup by type among 10,000 objects of which 8 carry the wanted component, as the renderer
// asks for its cameras and lights several times a frame.
struct Wanted : hs::Component {};

void BM_LookupByTypeAmongTenThousandObjects(benchmark::State& state) {
  auto engine = make_engine();
  for (int i = 0; i < kComponents; ++i) {
    hs::SceneObject& o = engine->create_object("c");
    o.add<Counter>();
    if (i % (kComponents / 8) == 0) o.add<Wanted>();
  }
  for (auto _ : state) benchmark::DoNotOptimize(engine->find_components<Wanted>());
}
BENCHMARK(BM_LookupByTypeAmongTenThousandObjects);

}  // namespace
