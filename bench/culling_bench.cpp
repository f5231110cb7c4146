// Choosing what the camera sees of 10,000 copies of a tree spread over a square kilometre:
// the per-frame work of frustum culling and level-of-detail selection (the grid of cells is
// built once per set, measured apart). Goal: well under a millisecond a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/desktop/instance_culling.h"

namespace {

using namespace hs;
using namespace hs::desktop;

std::vector<MeshInstance> forest(int count) {
  std::vector<MeshInstance> copies;
  const int side = static_cast<int>(std::sqrt(static_cast<float>(count)));
  const float spacing = 1000.0f / static_cast<float>(side);
  for (int i = 0; i < count; ++i) {
    const float jitter = std::sin(static_cast<float>(i) * 12.9898f) * 0.4f;
    copies.push_back({{(static_cast<float>(i % side) + 0.5f + jitter) * spacing - 500.0f,
                       std::sin(static_cast<float>(i) * 0.01f) * 10.0f,
                       (static_cast<float>(i / side) + 0.5f - jitter) * spacing - 500.0f},
                      static_cast<float>(i % 360),
                      0.8f + 0.4f * static_cast<float>(i % 7) / 7});
  }
  return copies;
}

CullView view_from(Vec3 eye, Vec3 target, float fov, float draw_distance) {
  CullView v;
  const Mat4 projection = Mat4::perspective(fov, 16.0f / 9.0f, 0.3f, 1000.0f);
  v.frustum = Frustum::from(projection * look_at(eye, target, {0, 1, 0}));
  v.eye = eye;
  v.draw_distance = draw_distance;
  v.screen_scale = 1.0f / std::tan(fov * 0.5f * kDeg2Rad);
  return v;
}

void BM_GridBuild10k(benchmark::State& state) {
  const std::vector<MeshInstance> copies = forest(10000);
  InstanceGrid grid;
  for (auto _ : state) {
    grid.build(copies, {2.6f, 12.5f});
    benchmark::DoNotOptimize(grid.cells().data());
  }
}
BENCHMARK(BM_GridBuild10k)->Unit(benchmark::kMillisecond);

// Arguments: field of view (60: the naked eye, 8: a zoomed scope) and draw distance.
void BM_CullAndSelect10k(benchmark::State& state) {
  InstanceGrid grid;
  grid.build(forest(10000), {2.6f, 12.5f});
  const float fov = static_cast<float>(state.range(0));
  const CullView view =
      view_from({0, 12, -450}, {0, 5, 0}, fov, static_cast<float>(state.range(1)));
  LodSelection out;
  for (auto _ : state) {
    out.clear();
    select_instances(grid, view, out);
    benchmark::DoNotOptimize(out.full.data());
  }
  state.counters["full"] = static_cast<double>(out.full.size());
  state.counters["reduced"] = static_cast<double>(out.reduced.size());
  state.counters["cards"] = static_cast<double>(out.cards.size());
}
BENCHMARK(BM_CullAndSelect10k)
    ->Args({60, 300})
    ->Args({60, 1000})
    ->Args({8, 1000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
