// The mixer on the audio thread's budget: one buffer of 1024 stereo frames at 48 kHz is
// 21.3 ms of sound; mixing it must take a small share of that.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/audio.h"

namespace {

constexpr int kRate = 48000;
constexpr int kFrames = 1024;

// `voices` clip voices spread around the listener (panned, some far and dull, some slowed),
// over a soundscape and the hunt's music when `composed`.
std::shared_ptr<const hs::MixSnapshot> scene(int voices, bool composed) {
  auto snapshot = std::make_shared<hs::MixSnapshot>();
  const char* clips[] = {"shot", "impact", "roar", "deer_call", "step_forest", "howl", "bark"};
  for (int i = 0; i < voices; ++i) {
    hs::MixVoice v;
    v.id = static_cast<std::uint64_t>(i + 1);
    v.clip = hs::audio::builtin(clips[i % 7]);
    v.gain = 0.2f;
    v.loop = true;
    v.pan = std::sin(static_cast<float>(i));
    v.air_cutoff = i % 2 ? 2000.0f + 100.0f * static_cast<float>(i) : 0.0f;
    v.rate = i % 3 ? 1.0f : 0.8f;
    v.world = i % 4 == 0;
    snapshot->voices.push_back(v);
  }
  if (composed) {
    hs::MixVoice wind;
    wind.id = 1000;
    wind.clip = hs::audio::builtin("ambience_forest");
    wind.bus = hs::AudioBus::ambience;
    wind.world = true;
    hs::MixVoice music;
    music.id = 1001;
    music.clip = hs::audio::builtin("gameplay_music");
    music.bus = hs::AudioBus::music;
    snapshot->voices.push_back(wind);
    snapshot->voices.push_back(music);
  }
  snapshot->tension = 1.0f;  // every instrument of the bed playing
  return snapshot;
}

void BM_MixBuffer(benchmark::State& state) {
  hs::AudioMixer mixer;
  mixer.publish(scene(static_cast<int>(state.range(0)), state.range(1) != 0));
  std::vector<float> out(kFrames * 2);
  for (int i = 0; i < 8; ++i) mixer.mix(out.data(), kFrames, 2, kRate);  // voices in place
  for (auto _ : state) {
    mixer.mix(out.data(), kFrames, 2, kRate);
    benchmark::DoNotOptimize(out.data());
  }
  // Seconds of sound made per second of mixing: above 1 keeps up with the sound card.
  state.counters["x_realtime"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrames / kRate, benchmark::Counter::kIsRate);
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_MixBuffer)->Args({0, 1})->Args({16, 0})->Args({64, 0})->Args({64, 1})->Unit(benchmark::kMicrosecond);

void BM_ComposeAmbience(benchmark::State& state) {
  hs::AmbienceGenerator g;
  g.reset(static_cast<hs::AmbienceKind>(state.range(0)), 1);
  std::vector<float> out(kFrames * 2);
  for (auto _ : state) {
    g.render(out.data(), kFrames, kRate, {});
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ComposeAmbience)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
