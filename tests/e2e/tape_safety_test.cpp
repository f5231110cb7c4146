// Tapes and replays that cannot do harm: a tape that no run could have written is refused
// with a short message, a replay never touches a folder that holds progress, and a tape
// is never recorded into a folder that is not there.
#include <fstream>

#include "app/autoplay/input_tape.h"
#include "app/common/options.h"
#include "core/SavedProgress.h"
#include "e2e_fixture.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"

namespace e2e {
namespace {

constexpr const char* kHead = "huntscope-tape 1\nseed 4\nstep 0.0166666675\n";

TEST_F(AutoplayTest, TapesNoRunCouldHaveWrittenAreRefused) {
  struct Case {
    const char* name;
    std::string text;
    const char* error_part;
  };
  const std::string max = std::to_string(hs::app::kMaxFrames);
  const std::string past = std::to_string(hs::app::kMaxFrames + 1LL);
  const Case cases[] = {
      {"never ends", std::string(kHead) + "end 18446744073709551615\n", ":4: cannot read"},
      {"past the last frame", std::string(kHead) + "end " + past + "\n", ":4: cannot read"},
      {"event past the last frame", std::string(kHead) + past + " wheel 1\nend " + past + "\n",
       ":4: cannot read"},
      {"event after the end", std::string(kHead) + "50 wheel 1\nend 40\n", ":5: cannot read"},
      {"a 10 MB line", std::string(kHead) + "1 wheel " + std::string(10 << 20, '1') + "\nend 9\n",
       "the line is longer than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tape = (data / "bad.tape").string();
    std::ofstream(tape, std::ios::trunc) << c.text;
    const hs::autoplay::TapeLoad load = hs::autoplay::load_tape(tape);
    EXPECT_NE(load.error.find(c.error_part), std::string::npos) << load.error.substr(0, 200);
    EXPECT_LT(load.error.size(), 300u) << "the message quotes a short prefix at most";
  }
  // The last frame a run can reach is still a tape's end.
  const std::string tape = (data / "long.tape").string();
  std::ofstream(tape) << kHead << "0 wheel 1\nend " << max << "\n";
  EXPECT_EQ(hs::autoplay::load_tape(tape).error, "");
  // A tape that never ends is refused before it fills memory.
  EXPECT_NE(hs::autoplay::load_tape("/dev/zero").error.find("is larger than"), std::string::npos);
}

// What a player's data folder holds; a replay must leave every value of it alone.
void fill_progress(const std::string& dir) {
  hs::set_data_dir(dir);
  SavedProgress::SetInts({{SavedProgress::Coins, 12345}, {"Gun1", 1}, {SavedProgress::Unlocked, 5}});
  hs::Prefs::close_shared();
  hs::set_data_dir({});
}

TEST_F(AutoplayTest, AReplayNeverTouchesAFolderThatHoldsProgress) {
  const std::string tape = (data / "run.tape").string();
  std::ofstream(tape) << kHead << "progress Coins 300\nprogress Gun1 0\nprogress Unlocked 1\nend 10\n";
  hs_test::TempDir real;
  fill_progress(real.path().string());

  hs::app::Options o;
  o.headless = true;
  o.replay = tape;
  o.data_dir = real.path().string();
  play(o);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_TRUE(log.contains("--replay: the data folder " + real.path().string() + " is not empty"));
  hs::set_data_dir(real.path());
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 12345);
  EXPECT_EQ(SavedProgress::GetInt("Gun1"), 1);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Unlocked), 5);
  hs::Prefs::close_shared();
  hs::set_data_dir({});

  // An empty folder, or one not made yet, takes the replay and the tape's progress.
  for (const std::string& dir : {(data / "empty").string(), (data / "new").string()}) {
    SCOPED_TRACE(dir);
    std::filesystem::create_directory(data / "empty");
    hs::reset_run_state();
    o.data_dir = dir;
    play(o);
    EXPECT_EQ(result.exit_code, 0) << transcript;
    hs::set_data_dir(dir);
    EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 300);
    hs::Prefs::close_shared();
    hs::set_data_dir({});
  }
}

TEST_F(AutoplayTest, ATapeIsNotRecordedIntoAFolderThatIsNotThere) {
  hs::app::Options o = options("0", 1);
  o.record = (data / "missing" / "x.tape").string();
  play(o);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_TRUE(log.contains("--record: the folder " + (data / "missing").string() + " does not exist"));
  EXPECT_FALSE(std::filesystem::exists(data / "missing"));
  EXPECT_EQ(transcript, "") << "refused before the run, not after it";
}

}  // namespace
}  // namespace e2e
