// Per-frame costs of the motion facilities: mixing a buffer with many voices, a frame of
// many animated animals blending two clips, and a frame of many running tweens.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "platform/animation/tween.h"

namespace {

std::unique_ptr<hs::Engine> make_engine() {
  hs::reset_run_state();
  hs::log_set_echo(false);
  return std::make_unique<hs::Engine>();
}

// One sound-card buffer (1024 stereo frames at 48 kHz) with N voices playing, resampled.
void BM_MixBuffer(benchmark::State& state) {
  auto engine = make_engine();
  for (int i = 0; i < state.range(0); ++i) {
    auto& s = engine->create_object("speaker").add<hs::AudioSource>();
    s.clip = hs::audio::builtin(i == 0 ? "gameplay_music" : "shot");
    s.loop = true;  // looping, so every voice sounds in every buffer
    s.pitch = 0.7f + 0.01f * static_cast<float>(i);
    s.play();
  }
  engine->frame(1.0f / 60.0f);
  auto mixer = engine->system<hs::AudioSystem>()->mixer();
  std::vector<float> out(1024 * 2);
  for (auto _ : state) {
    mixer->mix(out.data(), 1024, 2, 48000);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(16)->Arg(64);

// Animals with four legs, a head and a body, cross-fading between walk and run forever.
void BM_AnimateAnimals(benchmark::State& state) {
  auto engine = make_engine();
  const char* parts[] = {"Body", "Body/Head", "LegFL", "LegFR", "LegBL", "LegBR"};
  auto make = [&](const char* name, float swing) {
    auto c = std::make_shared<hs::AnimationClip>();
    c->name = name;
    c->length = 1.0f;
    c->wrap = hs::WrapMode::loop;
    for (const char* p : parts)
      c->track(p)
          .key(0, {0, 0, 0}, hs::Quat::euler(-swing, 0, 0))
          .key(0.5f, {0, 0.05f, 0}, hs::Quat::euler(swing, 0, 0))
          .key(1, {0, 0, 0}, hs::Quat::euler(-swing, 0, 0));
    return c;
  };
  auto walk = make("walk", 20), run = make("run", 45);
  std::vector<hs::Animation*> anims;
  for (int i = 0; i < state.range(0); ++i) {
    auto& a = engine->create_object("animal");
    auto& body = engine->create_object("Body", &a);
    engine->create_object("Head", &body);
    for (const char* leg : {"LegFL", "LegFR", "LegBL", "LegBR"}) engine->create_object(leg, &a);
    auto& anim = a.add<hs::Animation>();
    anim.add_clip(walk);
    anim.add_clip(run);
    anims.push_back(&anim);
  }
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 30 == 0)
      for (auto* a : anims) a->cross_fade(a->current() == "walk" ? "run" : "walk", 0.3f);
    engine->frame(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimateAnimals)->Arg(30)->Arg(300);

// Many objects each following a look-at and a move tween restarted every frame.
void BM_RestartedTweens(benchmark::State& state) {
  auto engine = make_engine();
  std::vector<hs::SceneObject*> objects;
  for (int i = 0; i < state.range(0); ++i) objects.push_back(&engine->create_object("o"));
  for (auto _ : state) {
    for (auto* o : objects) {
      hs::tween::look_to(*o, {1, 2, 3}, {.time = 2.0f});
      hs::tween::move_to(*o, {4, 5, 6}, {.time = 0.1f});
    }
    engine->frame(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RestartedTweens)->Arg(10)->Arg(1000);

}  // namespace
