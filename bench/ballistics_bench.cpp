// A bullet's flight: one physics step of the ballistic integration (gravity and drag in
// sub-steps of a millisecond), at the normal step and in bullet time, and the drop table the
// scope's marks and the shop's card compute once per rifle.
// Goal: a flight step under 2 µs, so even ten bullets in the air cost nothing to speak of.
#include <benchmark/benchmark.h>

#include "kits/action_camera.h"

namespace {

hs::Ballistics rifle_zero() {
  hs::Ballistics b;
  b.muzzle_velocity = 860;
  b.drag = hs::Ballistics::drag_of(0.40f);
  b.gravity = 9.81f;
  b.zero_range = 100;
  return b;
}

void BM_FlightStep(benchmark::State& state) {
  const hs::Ballistics b = rifle_zero();
  const float dt = 0.02f / static_cast<float>(state.range(0));  // the step shrinks with time
  hs::Vec3 p{}, v{0, 0, 860};
  for (auto _ : state) {
    b.advance(p, v, dt);
    if (p.z > 2000) p = {}, v = {0, 0, 860};
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_FlightStep)->Arg(1)->Arg(10)->Unit(benchmark::kNanosecond);

void BM_DropTable(benchmark::State& state) {
  const hs::Ballistics b = rifle_zero();
  for (auto _ : state) {
    float sum = 0;
    for (float r : {100.0f, 200.0f, 300.0f, 400.0f}) sum += b.at_range(r).drop;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_DropTable)->Unit(benchmark::kMicrosecond);

}  // namespace
