// Model files: loading every generated model from its bytes, and the bone update of thirty
// galloping animals in one frame (clips sampled into the bones, then the skin matrices the
// renderer uploads; goal: under 1 ms), beside a whole frame of the engine with them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "platform/render/model_asset.h"
#include "platform/render/render.h"
#include "platform/services/files.h"
#include "scenes/gameplay/animal_models.h"

namespace {

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> every_model_file() {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  const std::filesystem::path dir =
      std::filesystem::path(HUNTSCOPE_BUILD_DIR) / "assets" / "models";
  std::vector<std::filesystem::path> paths;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".glb") paths.push_back(e.path());
  std::sort(paths.begin(), paths.end());
  files.reserve(paths.size());
  for (const auto& p : paths) files.emplace_back(p.stem().string(), hs::read_bytes(p).value);
  return files;
}

void BM_LoadEveryModel(benchmark::State& state) {
  const auto files = every_model_file();
  for (auto _ : state) {
    for (const auto& [name, bytes] : files)
      benchmark::DoNotOptimize(hs::load_model(name, bytes).model);
  }
  state.counters["models"] = static_cast<double>(files.size());
}
BENCHMARK(BM_LoadEveryModel)->Unit(benchmark::kMillisecond);

struct Herd {
  std::unique_ptr<hs::Engine> engine;
  std::vector<hs::Animation*> animations;
  std::vector<hs::SkinnedMeshRenderer*> bodies;

  explicit Herd(int count) {
    hs::reset_run_state();
    hs::log_set_echo(false);
    engine = std::make_unique<hs::Engine>();
    const auto& species = scenes::gameplay::all_species();
    for (int i = 0; i < count; ++i) {
      const auto& s = species[static_cast<std::size_t>(i) % species.size()];
      hs::SceneObject& a = engine->instantiate(scenes::gameplay::animal_template(s),
                                               {static_cast<float>(i) * 6.0f, 0, 0}, {});
      auto* anim = a.get_component<hs::Animation>();
      // No camera looks at the herd here; the frame must still pose every bone.
      anim->animate_offscreen = true;
      anim->play("run");
      animations.push_back(anim);
      a.walk_mut([&](hs::SceneObject& o) {
        if (auto* r = o.get_component<hs::SkinnedMeshRenderer>(); r && r->skinned())
          bodies.push_back(r);
      });
    }
    engine->run_frames(2, 1.0f / 60);
  }
};

void BM_BoneUpdateOfThirtyAnimals(benchmark::State& state) {
  Herd herd(30);
  std::vector<hs::Mat4> joints;
  for (auto _ : state) {
    for (hs::Animation* a : herd.animations) a->step(1.0f / 60);
    for (hs::SkinnedMeshRenderer* r : herd.bodies) {
      r->joint_matrices(joints);
      benchmark::DoNotOptimize(joints.data());
    }
  }
}
BENCHMARK(BM_BoneUpdateOfThirtyAnimals)->Unit(benchmark::kMicrosecond);

// The whole frame round them: every system of the engine (the animals' behaviour, physics,
// the clips) and then the skin matrices a drawn frame hands the renderer.
void BM_FrameWithThirtyAnimals(benchmark::State& state) {
  Herd herd(30);
  std::vector<hs::Mat4> joints;
  for (auto _ : state) {
    herd.engine->run_frames(1, 1.0f / 60);
    for (hs::SkinnedMeshRenderer* r : herd.bodies) {
      r->joint_matrices(joints);
      benchmark::DoNotOptimize(joints.data());
    }
  }
}
BENCHMARK(BM_FrameWithThirtyAnimals)->Unit(benchmark::kMicrosecond);

}  // namespace
