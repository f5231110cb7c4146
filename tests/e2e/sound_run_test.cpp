// A mission played by the built-in player with the mixer rendering every frame's sound, as
// the sound card would hear it: shots, hits, calls, steps, the soundscape and the music.
#include <cstdlib>
#include <sstream>

#include "app/autoplay/autoplay_runner.h"
#include "app/common/game_setup.h"
#include "e2e/e2e_fixture.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_analysis.h"

namespace analysis = hs::audio_analysis;

namespace e2e {
namespace {

constexpr int kRate = 48000;

class SoundRunTest : public AutoplayTest {
 protected:
  // Plays `o` to its end and returns the stereo sound of the whole run.
  std::vector<float> play_and_listen(hs::app::Options o) {
    std::ostringstream out;
    hs::autoplay::AutoplaySession session(out, {});
    EXPECT_EQ(session.prepare(o), "");
    EXPECT_EQ(hs::app::prepare_run(o), "");
    session.started();
    auto engine = hs::app::create_game_engine(o);
    std::shared_ptr<hs::AudioMixer> mixer = hs::install_audio(*engine).mixer();
    hs::app::load_first_scene(*engine, o);
    session.begin(*engine);
    std::vector<float> sound, buffer;
    double owed = 0;  // frames of sound the engine's time has called for
    while (session.before_frame(*engine)) {
      engine->frame(o.step);
      session.after_frame(*engine);
      owed += o.step * kRate;
      const int frames = static_cast<int>(owed);
      owed -= frames;
      buffer.assign(static_cast<size_t>(frames) * 2, 0.0f);
      mixer->mix(buffer.data(), frames, 2, kRate);
      sound.insert(sound.end(), buffer.begin(), buffer.end());
      if (engine->quit_requested()) break;
    }
    result = session.finish(*engine);
    transcript = out.str();
    engine->shutdown();
    return sound;
  }
};

}  // namespace

TEST_F(SoundRunTest, AMissionWithShotsNeverReachesFullScale) {
  hs::app::Options o = options("0", 1);
  o.environment = 1;  // the forest: birds, leaves and wind under the shots
  const std::vector<float> sound = play_and_listen(o);
  ASSERT_NE(index_of(lines_of(transcript), "outcome: mission 1 completed"), -1) << transcript;
  ASSERT_GT(count_starting(lines_of(transcript), "shot "), 0) << transcript;
  if (const char* dir = std::getenv("HUNTSCOPE_AUDIO_WAV_DIR"))
    analysis::write_wav(std::string(dir) + "/mission.wav", sound, 2, kRate);
  const analysis::Levels levels = analysis::measure(sound, 2, kRate);
  EXPECT_EQ(levels.at_or_above_full, 0);
  EXPECT_LE(levels.peak, hs::Limiter::kCeiling);
  EXPECT_GT(levels.peak, 0.3f);  // the shots were heard, loud
  EXPECT_GT(levels.rms, 0.005f);
}

}  // namespace e2e
