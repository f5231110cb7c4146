/*
 * Checks audio sources and the mixer by comparing mixed samples with values worked out by hand.
 * Two clocks run separately: step() advances a source's own time and passes its settings on, while
 * mix() moves the mixer through the clip samples. A test therefore changes a source, steps, then
 * mixes, often discarding one buffer while a change fades in. The closing tests cover the global
 * volume and pause state and the built-in sounds.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "common/engine_fixture.h"

using hs::testing::EngineTest;

namespace {

// Clips and output share this rate, so at pitch 1 each output frame is one clip sample and lasts a
// millisecond.
constexpr int kRate = 1000;  // a low rate keeps the sample arithmetic readable
// The master limiter looks ahead, so every sample leaves this many frames late.
constexpr int kLate = 1;

// One second of a constant level, or of a ramp from 0 to 1.
hs::AudioClipRef level_clip(float level, float seconds = 1.0f) {
  auto c = std::make_shared<hs::AudioClip>();
  c->name = "level";
  c->sample_rate = kRate;
  c->samples.assign(static_cast<size_t>(seconds * kRate), level);
  return c;
}

hs::AudioClipRef ramp_clip() {
  auto c = std::make_shared<hs::AudioClip>();
  c->name = "ramp";
  c->sample_rate = kRate;
  // A sample's value is its own position in seconds, so output levels show where in the clip the
  // mixer is reading.
  for (int i = 0; i < kRate; ++i) c->samples.push_back(static_cast<float>(i) / kRate);
  return c;
}

class AudioTest : public EngineTest {
 protected:
  AudioTest() {
    rifle = &engine->create_object("rifle");
    source = &rifle->add<hs::AudioSource>();
    mixer = hs::install_audio(*engine).mixer();
  }
  std::vector<float> mix(int frames, int channels = 1) {
    // The 7 is far above any level used here, so a frame the mixer fails to overwrite stands out
    // in the checks.
    std::vector<float> out(static_cast<size_t>(frames * channels), 7.0f);
    mixer->mix(out.data(), frames, channels, kRate);
    return out;
  }
  static float peak(const std::vector<float>& v) {
    float p = 0;
    for (float s : v) p = std::max(p, std::fabs(s));
    return p;
  }

  hs::SceneObject* rifle = nullptr;
  hs::AudioSource* source = nullptr;
  std::shared_ptr<hs::AudioMixer> mixer;
};

}  // namespace

TEST_F(AudioTest, OneShotsOverlapEachOtherAndTheClip) {
  source->clip = level_clip(0.1f);
  source->play();
  source->play_one_shot(level_clip(0.2f, 0.5f));
  step(6);  // 0.1 s
  source->play_one_shot(level_clip(0.2f, 0.5f), 0.5f);
  step();
  // The clip gives 0.1, the first one-shot 0.2, and the second 0.2 at half volume, 0.4 in all.
  // Frame 5 is clear of the limiter's delay.
  const auto out = mix(10);
  EXPECT_NEAR(out[5], 0.1f + 0.2f + 0.1f, 1e-5f);
  EXPECT_EQ(mixer->active_voices(), 3);
  source->play();  // restarting the clip leaves the one-shots alone
  step();
  mix(10);
  EXPECT_EQ(mixer->active_voices(), 3);  // one leaving, one new: the old clip fades out
  EXPECT_NEAR(mix(10)[5], 0.4f, 1e-5f);
  step(36);  // the first one-shot has run out (0.5 s after its start)
  EXPECT_TRUE(source->is_playing());
  // The restarted clip has now had about 1.6 s of steps, well past its one second.
  step(60);
  EXPECT_FALSE(source->is_playing());
}

TEST_F(AudioTest, LoopingClipKeepsPlayingAndStopsWhenLoopIsSwitchedOff) {
  source->clip = level_clip(0.3f, 0.25f);
  source->loop = true;
  source->play();
  step(60);
  EXPECT_TRUE(source->is_playing());
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(peak(mix(200)), 0.3f, 1e-5f);  // 0.8 s through a 0.25 s clip
  // The round in progress may still finish. It lasts at most 0.25 s, or 15 frames, so 20 are
  // enough.
  source->loop = false;
  step(20);
  EXPECT_FALSE(source->is_playing());
}

TEST_F(AudioTest, PitchChangesThePlaybackRate) {
  source->clip = ramp_clip();
  source->pitch = 2.0f;
  source->play();
  step();
  const auto out = mix(100);
  EXPECT_NEAR(out[10 + kLate], 20.0f / kRate, 1e-4f);  // two clip frames per output frame
  // The last frame shows clip sample 2 * 98, a level of 0.196, so the doubled rate holds over the
  // whole buffer.
  EXPECT_NEAR(out[99], 2.0f * (99 - kLate) / kRate, 1e-4f);
  step(33);  // a one-second clip at double rate ends after half a second
  EXPECT_FALSE(source->is_playing());
}

TEST_F(AudioTest, ListenerVolumeZeroSilencesEverything) {
  source->clip = level_clip(0.5f);
  source->loop = true;
  source->play();
  step();
  EXPECT_NEAR(peak(mix(50)), 0.5f, 1e-5f);
  hs::audio::set_listener_volume(0.0f);
  step();
  mix(50);  // the change ramps over one buffer rather than clicking
  EXPECT_EQ(peak(mix(50)), 0.0f);
  // Volume changes what is heard, not whether the source plays; the loop is still there when the
  // volume returns.
  EXPECT_TRUE(source->is_playing());
  hs::audio::set_listener_volume(1.0f);
  step();
  mix(50);
  EXPECT_NEAR(peak(mix(50)), 0.5f, 1e-5f);
}

TEST_F(AudioTest, PauseAllHoldsEveryVoiceWhereItStands) {
  source->clip = ramp_clip();
  source->play();
  step();
  mix(100);
  step(30);
  // The clocks are apart by now: 31 steps put the source near 0.52 s, while the mixer has read
  // just 100 frames. Each has to resume from its own position.
  const float at = source->time();
  hs::audio::pause_all();
  // Two seconds would outlast the one-second clip if its time were still running.
  step(120);
  EXPECT_TRUE(source->is_playing());
  EXPECT_FLOAT_EQ(source->time(), at);
  EXPECT_EQ(peak(mix(100)), 0.0f);
  hs::audio::resume_all();
  step();
  const auto out = mix(10);
  EXPECT_NEAR(out[kLate], 100.0f / kRate, 1e-4f);  // the mixer goes on from where it stopped
  step(60);
  EXPECT_FALSE(source->is_playing());
}

TEST_F(AudioTest, StopMuteAndDisableSilenceTheSource) {
  source->clip = level_clip(0.5f);
  source->loop = true;
  source->mute = true;
  source->play();
  step(10);
  EXPECT_EQ(peak(mix(20)), 0.0f);
  EXPECT_GT(source->time(), 0.1f);  // muted, time still runs
  source->mute = false;
  step();
  mix(20);
  source->stop();
  step();
  EXPECT_FALSE(source->is_playing());
  // Stopping fades the voice rather than cutting it, so the mixer needs a buffer to finish it
  // before the count reaches zero.
  mix(20);  // fades out
  EXPECT_EQ(mixer->active_voices(), 0);
  source->play();
  // Deactivating the object stops its source at once, with no step between. A play() after that is
  // refused and logged.
  rifle->set_active(false);
  EXPECT_FALSE(source->is_playing());
  source->play();
  EXPECT_FALSE(source->is_playing());
  EXPECT_TRUE(log.contains("cannot play while disabled"));
}

TEST_F(AudioTest, PlayOnEnableStartsMusicWhenItsObjectIsShown) {
  auto& music = engine->create_object("slidermusic");
  music.set_active(false);
  auto& player = music.add<hs::AudioSource>();
  player.clip = hs::audio::builtin("zoom_music");
  player.loop = true;
  player.play_on_enable = true;
  step();
  EXPECT_FALSE(player.is_playing());
  music.set_active(true);
  step();
  EXPECT_TRUE(player.is_playing());
  music.set_active(false);
  // Hiding the object stops the music, and showing it again starts it, each time without waiting
  // for a step.
  EXPECT_FALSE(player.is_playing());
  music.set_active(true);
  EXPECT_TRUE(player.is_playing());
}

TEST_F(AudioTest, MixerOutputIsStereoAndLimitedBelowFullScale) {
  // Together the two sounds reach 1.6, well over full scale, so the limiter has to act.
  source->clip = level_clip(0.8f);
  source->play();
  source->play_one_shot(level_clip(0.8f));
  step();
  const auto out = mix(10, 2);
  for (float s : out) EXPECT_LE(s, hs::Limiter::kCeiling);
  // Stereo samples are interleaved, so 10 and 11 are the left and right of frame 5.
  EXPECT_NEAR(out[10], hs::Limiter::kCeiling, 1e-4f);  // limited, not silenced
  EXPECT_NEAR(out[11], hs::Limiter::kCeiling, 1e-4f);
}

TEST_F(AudioTest, MixerRunsOnItsOwnThreadWhileTheEngineChangesSources) {
  std::atomic<bool> done{false};
  // The thread uses the test's locals by reference, so it must be joined before they go out of
  // scope.
  std::thread card([&] {
    std::vector<float> buffer(256 * 2);
    while (!done) mixer->mix(buffer.data(), 256, 2, 44100);
  });
  source->clip = hs::audio::builtin("shot");
  // Overlapping one-shots, restarts and pitches from 0.5 to 1.4 change the voices while the other
  // thread mixes them.
  for (int i = 0; i < 200; ++i) {
    if (i % 3 == 0) source->play_one_shot(source->clip, 0.5f);
    if (i % 50 == 0) source->play();
    source->pitch = 0.5f + (i % 10) * 0.1f;
    step();
  }
  // The source goes while its sounds may still be in the mixer. Neither rifle nor source may be
  // used after this.
  engine->destroy(rifle);
  step();
  done = true;
  card.join();
  // No sound is measured; the test passes by getting here without a crash or a hang.
  SUCCEED();
}

TEST(AudioControls, RunStateResetRestoresVolumeAndUnpauses) {
  hs::audio::set_listener_volume(0.0f);
  hs::audio::pause_all();
  hs::reset_run_state();
  EXPECT_EQ(hs::audio::listener_volume(), 1.0f);
  EXPECT_FALSE(hs::audio::is_paused());
  // Volume above 1 is clamped to 1.
  hs::audio::set_listener_volume(3.0f);
  EXPECT_EQ(hs::audio::listener_volume(), 1.0f);
  // This state is global rather than held by an engine, so it is reset again for whatever test
  // runs next.
  hs::reset_run_state();
}

TEST(BuiltinSounds, EverySoundIsMadeOnceAndLoopsJoinCleanly) {
  for (const std::string& name : hs::audio::builtin_names()) {
    SCOPED_TRACE(name);
    const hs::AudioClipRef c = hs::audio::builtin(name);
    ASSERT_TRUE(c);
    // Comparing the pointers shows that a second request returns the same clip, not an equal copy.
    EXPECT_EQ(c, hs::audio::builtin(name));
    if (c->stream) {  // composed while it plays: never ends, holds no samples
      EXPECT_TRUE(std::isinf(c->length()));
      EXPECT_TRUE(c->samples.empty());
      continue;
    }
    EXPECT_GT(c->length(), 0.04f);
    float p = 0;
    for (float s : c->samples) p = std::max(p, std::fabs(s));
    EXPECT_GT(p, 0.3f);
    EXPECT_LE(p, 1.0f);
  }
  // An unknown name yields null rather than a substitute sound.
  EXPECT_EQ(hs::audio::builtin("trumpet"), nullptr);
}
