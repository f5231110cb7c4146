// The mixer rendered headless into buffers, measured as a listener would judge it.
// HUNTSCOPE_AUDIO_WAV_DIR=<folder> writes what each test renders as WAV files to listen to.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/engine_fixture.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_analysis.h"
#include "platform/audio/audio_dsp.h"

namespace analysis = hs::audio_analysis;
using hs::testing::EngineTest;

namespace {

constexpr int kRate = 48000;
constexpr int kBuffer = 1024;

class AudioRenderTest : public EngineTest {
 protected:
  AudioRenderTest() { mixer = hs::install_audio(*engine).mixer(); }

  hs::AudioSource& source(const std::string& clip, hs::AudioBus bus, hs::Vec3 at = {}) {
    hs::SceneObject& o = engine->create_object(clip);
    o.transform().set_position(at);
    auto& s = o.add<hs::AudioSource>();
    s.clip = hs::audio::builtin(clip);
    s.bus = bus;
    s.loop = true;
    return s;
  }
  // Renders `seconds` of stereo, stepping the engine once a buffer as the game would.
  std::vector<float> render(float seconds, int rate = kRate) {
    std::vector<float> out;
    const int frames = static_cast<int>(seconds * static_cast<float>(rate));
    std::vector<float> buffer(kBuffer * 2);
    const float buffer_s = static_cast<float>(kBuffer) / static_cast<float>(rate);
    for (int done = 0; done < frames; done += kBuffer) {
      step(1, buffer_s);
      mixer->mix(buffer.data(), kBuffer, 2, rate);
      out.insert(out.end(), buffer.begin(), buffer.end());
    }
    return out;
  }
  static void keep(const std::string& name, const std::vector<float>& audio, int rate = kRate) {
    if (const char* dir = std::getenv("HUNTSCOPE_AUDIO_WAV_DIR"))
      analysis::write_wav(std::string(dir) + "/" + name + ".wav", audio, 2, rate);
  }

  std::shared_ptr<hs::AudioMixer> mixer;
};

}  // namespace

TEST_F(AudioRenderTest, EachGroundSoundsItsOwn) {
  const char* grounds[] = {"ambience_snow", "ambience_forest", "ambience_desert"};
  std::vector<analysis::Levels> levels;
  for (const char* g : grounds) {
    SCOPED_TRACE(g);
    hs::AudioSource& s = source(g, hs::AudioBus::ambience);
    s.play();
    const auto audio = render(20.0f);
    keep(g, audio);
    s.object().set_active(false);
    render(1.0f);  // fades out before the next ground
    levels.push_back(analysis::measure(audio, 2, kRate));
    EXPECT_GT(levels.back().rms, 0.003f);  // heard
    EXPECT_LT(levels.back().peak, hs::Limiter::kCeiling);
  }
  // Each pair differs by at least 6 dB in some band, once overall loudness is set aside.
  for (size_t a = 0; a < levels.size(); ++a)
    for (size_t b = a + 1; b < levels.size(); ++b) {
      const float shift = 20.0f * std::log10(levels[a].rms / levels[b].rms);
      float widest = 0;
      for (int band = 0; band < analysis::kBands; ++band)
        widest = std::max(widest, std::fabs(levels[a].band_rms_db[band] - levels[b].band_rms_db[band] - shift));
      EXPECT_GT(widest, 6.0f) << grounds[a] << " and " << grounds[b];
    }
}

TEST_F(AudioRenderTest, TheHuntsBedDoesNotComeRoundWithinTwentySeconds) {
  constexpr int kSlowRate = 16000;  // enough for the measure, and quick
  source("gameplay_music", hs::AudioBus::music).play();
  const auto audio = render(42.0f, kSlowRate);
  keep("gameplay_music", audio, kSlowRate);
  const auto mono = analysis::channel(audio, 2, 0);
  EXPECT_GT(analysis::measure(audio, 2, kSlowRate).rms, 0.01f);
  const float similarity = analysis::max_self_similarity(mono, kSlowRate, 20.0f, 0.5f, 20.0f);
  EXPECT_LT(similarity, 0.5f);
  // The measure itself: a two-second loop comes round as itself.
  std::vector<float> loop;
  for (int i = 0; i < 21; ++i) loop.insert(loop.end(), mono.begin(), mono.begin() + 2 * kSlowRate);
  EXPECT_GT(analysis::max_self_similarity(loop, kSlowRate, 20.0f, 0.5f, 20.0f), 0.99f);
}

namespace {

// A short bright burst: its onset and its level are easy to read.
hs::AudioClipRef burst() {
  auto c = std::make_shared<hs::AudioClip>();
  c->name = "burst";
  c->sample_rate = kRate;
  hs::dsp::Noise noise(5);
  for (int i = 0; i < kRate / 50; ++i) c->samples.push_back(0.5f * noise.white());
  return c;
}

struct Heard {
  float onset = -1, peak = 0, left = 0, right = 0;  // seconds; sizes of each ear
};

}  // namespace

class PositionalSoundTest : public AudioRenderTest {
 protected:
  PositionalSoundTest() {
    engine->create_object("Ear").add<hs::AudioListener>();  // at the origin, facing +z
  }
  Heard hear_at(hs::Vec3 where) {
    hs::AudioSource& s = source("burst", hs::AudioBus::effects, where);
    s.clip = burst();
    s.loop = false;
    s.spatial = true;
    step();  // the system finds the ear
    s.play();
    const auto audio = render(1.0f);
    const auto left = analysis::channel(audio, 2, 0), right = analysis::channel(audio, 2, 1);
    Heard h;
    std::vector<float> both(left.size());
    for (size_t i = 0; i < left.size(); ++i) both[i] = std::max(std::fabs(left[i]), std::fabs(right[i]));
    h.onset = analysis::onset(both, kRate, 0.2f);
    h.left = analysis::measure(left, 1, kRate).rms;
    h.right = analysis::measure(right, 1, kRate).rms;
    h.peak = analysis::measure(audio, 2, kRate).peak;
    return h;
  }
};

TEST_F(PositionalSoundTest, FartherArrivesLaterQuieterAndDullerOnItsSide) {
  const Heard near = hear_at({20, 0, 0});   // 20 m to the right
  const Heard far = hear_at({-200, 0, 0});  // 200 m to the left
  EXPECT_NEAR(near.onset, 20.0f / 343.0f, 0.01f);
  EXPECT_NEAR(far.onset, 200.0f / 343.0f, 0.01f);
  EXPECT_LT(far.peak, near.peak * 0.25f);
  EXPECT_GT(near.right, 3.0f * near.left);
  EXPECT_GT(far.left, 3.0f * far.right);
  // The air: at 200 m the highs are gone before the lows are.
  const auto h = hs::AudioSystem::hear({{}, {1, 0, 0}, {0, 0, 1}}, {0, 0, 200}, 8.0f, 3000.0f);
  EXPECT_LT(h.air_cutoff, 2500.0f);
  EXPECT_GT(hs::AudioSystem::hear({{}, {1, 0, 0}, {0, 0, 1}}, {0, 0, 20}, 8.0f, 3000.0f).air_cutoff, 9000.0f);
  EXPECT_FLOAT_EQ(h.pan, 0.0f);  // straight ahead: both ears alike
}

TEST_F(PositionalSoundTest, AReportEchoesFromEachSlopeLaterTheFartherItStands) {
  // A slope 100 m to the right and one 400 m to the left; nothing elsewhere.
  engine->create_object("Land").add<hs::EchoTerrain>().distance_to_slope = [](hs::Vec3, hs::Vec3 d) {
    if (d.x > 0.99f) return 100.0f;
    if (d.x < -0.99f) return 400.0f;
    return 0.0f;
  };
  hs::AudioSource& rifle = source("shot", hs::AudioBus::effects);
  rifle.loop = false;
  step();
  rifle.play_one_shot(rifle.clip);
  const auto audio = render(3.5f);
  keep("shot_with_echoes", audio);
  const auto left = analysis::channel(audio, 2, 0), right = analysis::channel(audio, 2, 1);
  // Where each ear hears more than the other after the shot's own tail has gone.
  auto louder = [&](float from, float to) {
    double l = 0, r = 0;
    for (auto i = static_cast<size_t>(from * kRate); i < static_cast<size_t>(to * kRate); ++i) {
      l += left[i] * left[i];
      r += right[i] * right[i];
    }
    return 10.0 * std::log10((r + 1e-12) / (l + 1e-12));  // dB right over left
  };
  EXPECT_GT(louder(2 * 100 / 343.0f, 2 * 100 / 343.0f + 0.15f), 6.0);   // 0.58 s: the right slope
  EXPECT_LT(louder(2 * 400 / 343.0f, 2 * 400 / 343.0f + 0.15f), -6.0);  // 2.33 s: the left one
  EXPECT_NEAR(louder(0.0f, 0.1f), 0.0, 0.5);                            // the shot: both ears
}

TEST_F(AudioRenderTest, BirdsFallSilentAfterAShotAndComeBackLater) {
  hs::AmbienceGenerator forest;
  forest.reset(hs::AmbienceKind::forest, 3);
  std::vector<float> buffer(kBuffer * 2);
  auto run = [&](float seconds, std::uint32_t startles) {
    for (int i = 0; i < static_cast<int>(seconds * kRate / kBuffer); ++i)
      forest.render(buffer.data(), kBuffer, kRate, {1.0f, startles});
  };
  run(5.0f, 0);
  EXPECT_EQ(forest.bird_activity(), 1.0f);
  run(0.1f, 1);  // a shot
  EXPECT_EQ(forest.bird_activity(), 0.0f);
  run(20.0f, 1);
  EXPECT_EQ(forest.bird_activity(), 0.0f);  // still holding their breath
  run(60.0f, 1);
  EXPECT_EQ(forest.bird_activity(), 1.0f);
}

TEST_F(AudioRenderTest, AFullScreenAdHoldsTheGamesSoundButNotTheUi) {
  source("ambience_snow", hs::AudioBus::ambience).play();
  source("gameplay_music", hs::AudioBus::music).play();
  hs::AudioSource& click = source("click", hs::AudioBus::ui);
  render(2.0f);
  hs::audio::set_covered_by_ad(true);
  render(0.5f);  // the game fades out
  EXPECT_EQ(analysis::measure(render(1.0f), 2, kRate).peak, 0.0f);
  click.loop = false;
  click.play();
  EXPECT_GT(analysis::measure(render(0.2f), 2, kRate).peak, 0.05f);  // the ad's own buttons click
  hs::audio::set_covered_by_ad(false);
  render(0.5f);
  EXPECT_GT(analysis::measure(render(1.0f), 2, kRate).rms, 0.005f);  // back where it was
}

TEST_F(AudioRenderTest, BusVolumesScaleTheirOwnKindOnly) {
  // A steady hum on the ambience bus, so only the volumes change what is heard.
  auto hum = std::make_shared<hs::AudioClip>();
  hum->name = "hum";
  hum->sample_rate = kRate;
  for (int i = 0; i < kRate; ++i) hum->samples.push_back(0.2f * std::sin(hs::dsp::kTau * 200.0f * i / kRate));
  hs::AudioSource& s = source("hum", hs::AudioBus::ambience);
  s.clip = hum;
  s.play();
  render(0.5f);
  auto heard = [&] {
    render(0.3f);  // the change glides in
    return analysis::measure(render(1.0f), 2, kRate).rms;
  };
  const float full = heard();
  EXPECT_NEAR(full, 0.2f / std::sqrt(2.0f) * hs::audio::bus_volume(hs::AudioBus::ambience), 0.01f);
  hs::audio::set_bus_volume(hs::AudioBus::music, 0.0f);
  hs::audio::set_bus_volume(hs::AudioBus::effects, 0.0f);
  hs::audio::set_bus_volume(hs::AudioBus::ui, 0.0f);
  EXPECT_NEAR(heard(), full, full * 0.01f);
  hs::audio::set_bus_volume(hs::AudioBus::ambience, 0.4f);
  EXPECT_NEAR(heard(), 0.2f / std::sqrt(2.0f) * 0.4f, 0.005f);
  hs::audio::set_bus_volume(hs::AudioBus::ambience, 0.0f);
  EXPECT_EQ(heard(), 0.0f);
}

TEST(WorldRate, BulletTimeSlowsTheWorldButAFrozenGameDoesNot) {
  struct Case {
    float time_scale, rate;
  };
  const Case cases[] = {
      {1.0f, 1.0f},       // normal play
      {0.0f, 1.0f},       // paused panels
      {1e-7f, 1.0f},      // the briefing's hold
      {0.5f, 0.8409f},    // the slow motion climbing back
      {0.1f, 0.5623f},    // bullet time
      {0.01f, 0.5f},      // deepest bullet time: an octave down, no lower
      {0.004f, 0.5f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(hs::audio::world_rate_for(c.time_scale), c.rate, 1e-3f) << c.time_scale;
}

TEST_F(PositionalSoundTest, InBulletTimeTheWorldsSoundsFallAnOctave) {
  // A steady tone out in the world, at 1 kHz.
  auto tone = std::make_shared<hs::AudioClip>();
  tone->name = "tone";
  tone->sample_rate = kRate;
  for (int i = 0; i < kRate; ++i) tone->samples.push_back(0.3f * std::sin(hs::dsp::kTau * 1000.0f * i / kRate));
  hs::AudioSource& s = source("tone", hs::AudioBus::effects, {0, 0, 10});
  s.clip = tone;
  s.spatial = true;
  step();
  s.play();
  auto crossings = [](const std::vector<float>& mono) {
    int n = 0;
    for (size_t i = 1; i < mono.size(); ++i) n += (mono[i - 1] < 0) != (mono[i] < 0);
    return n;
  };
  render(0.2f);
  const int normal = crossings(analysis::channel(render(0.5f), 2, 0));
  engine->time().time_scale = 0.01f;
  render(0.2f);
  const int slowed = crossings(analysis::channel(render(0.5f), 2, 0));
  EXPECT_NEAR(static_cast<float>(slowed) / static_cast<float>(normal), 0.5f, 0.03f);  // an octave down
}

TEST_F(AudioRenderTest, DangerBringsAPulseIntoTheHuntsBed) {
  constexpr int kSlowRate = 16000;
  auto rumble = [&](float seconds) {  // the pulse and the ostinato live low
    return analysis::measure(render(seconds, kSlowRate), 2, kSlowRate).band_rms_db[0];
  };
  hs::AudioSource& bed = source("gameplay_music", hs::AudioBus::music);
  bed.play();
  render(4.0f, kSlowRate);
  const float calm = rumble(12.0f);
  engine->create_object("Lion").add<hs::TensionSource>();
  render(4.0f, kSlowRate);
  EXPECT_GT(rumble(12.0f), calm + 3.0f);
}
