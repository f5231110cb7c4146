// The built-in player through the whole game: a first launch to a won mission whose reward
// is kept, bullet time on the last kill, a mission lost to the clock, and a recorded run
// played back to the same transcript.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/autoplay/input_tape.h"
#include "core/SavedProgress.h"
#include "e2e_fixture.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"

namespace e2e {
namespace {

// The program itself, headless, in `dir`; returns its transcript.
std::string run_program(const std::string& dir, const std::string& args) {
  const std::string command = std::string(HUNTSCOPE_BINARY_DIR) +
                              "/src/huntscope --headless --autoplay --data-dir '" + dir + "' " +
                              args + " 2>/dev/null";
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    EXPECT_EQ(::pclose(p), 0) << command;
  }
  return out;
}

int stored(const std::string& dir, std::string_view key) {
  hs::set_data_dir(dir);
  const int value = SavedProgress::GetInt(key);
  hs::Prefs::close_shared();
  hs::set_data_dir({});
  return value;
}

TEST_F(AutoplayTest, AFirstLaunchWinsMissionOneAndASecondRunGoesOnFromThere) {
  const std::string dir = data.path().string();
  std::vector<std::string> first = lines_of(run_program(dir, "--missions 0 --count 3 --seed 11"));
  ASSERT_NE(index_of(first, "briefing: HUNT  1 GAZELL With In 120 Seconds"), -1) << transcript;
  ASSERT_NE(index_of(first, "outcome: mission 1 completed"), -1);
  const int coins = stored(dir, SavedProgress::Coins);
  EXPECT_EQ(stored(dir, SavedProgress::Unlocked), 1);
  // Every coin came from a paid hit.
  const int head = count_starting(first, "hit: HEAD SHOT"),
            body = count_starting(first, "hit: BODY SHOT");
  EXPECT_GT(head + body, 0);
  EXPECT_EQ(coins, head * 300 + body * 500);
  EXPECT_EQ(index_of(first, "coins: " + std::to_string(coins) + "  Unlocked: 1"),
            index_of(first, "outcome: mission 1 completed") + 1);
  EXPECT_EQ(count_starting(first, "scene: StartScene"), 1);

  // The consent is remembered and mission 2 is open: the next run plays it.
  std::vector<std::string> second = lines_of(run_program(dir, "--missions 1 --count 3 --seed 12"));
  EXPECT_NE(index_of(second, "briefing: HUNT  2 DEER  With In 160 Seconds"), -1);
  EXPECT_NE(index_of(second, "outcome: mission 2 completed"), -1);
  EXPECT_EQ(stored(dir, SavedProgress::Unlocked), 2);
  EXPECT_GT(stored(dir, SavedProgress::Coins), coins);
}

TEST_F(AutoplayTest, TheLastKillIsFollowedInBulletTimeAndTheViewComesBack) {
  std::vector<std::string> lines = play(options("0", 3));
  const int kill = index_of(lines, "kill 1/1");
  ASSERT_NE(kill, -1) << transcript;
  // The killing shot is the last one fired before the kill; its flight was followed.
  int shot = -1;
  for (int i = kill; i >= 0 && shot < 0; --i)
    if (lines[static_cast<size_t>(i)].rfind("shot ", 0) == 0) shot = i;
  ASSERT_NE(shot, -1) << transcript;
  const int entered = index_of(lines, "bullet time: entered", shot);
  ASSERT_NE(entered, -1) << transcript;
  EXPECT_LT(entered, kill);
  const int left = index_of(lines, "bullet time: left, the hunter's view is back", entered);
  EXPECT_NE(left, -1) << transcript;
  EXPECT_NE(index_of(lines, "outcome: mission 1 completed", std::max(kill, left)), -1);
  EXPECT_EQ(result.exit_code, 0);
}

TEST_F(AutoplayTest, AHunterWhoNeverFiresLosesToTheClock) {
  std::vector<std::string> lines = play(options("0", 1), {.hunts = false});
  EXPECT_NE(index_of(lines, "briefing: HUNT  1 GAZELL With In 120 Seconds"), -1) << transcript;
  EXPECT_NE(index_of(lines, "outcome: mission 1 failed, time is up"), -1) << transcript;
  EXPECT_EQ(count_starting(lines, "hit: "), 0);
  EXPECT_EQ(result.summary.missions_lost, 1);
}

TEST_F(AutoplayTest, ARecordedRunReplaysToTheSameTranscript) {
  const std::string tape = (data / "run.tape").string();
  hs::app::Options o = options("0-1", 2);
  o.record = tape;
  play(o);
  const std::string recorded = transcript;
  ASSERT_EQ(result.summary.missions_won, 2) << recorded;
  ASSERT_TRUE(hs::file_exists(tape));

  // Played back from the tape alone, in a folder of its own and with another seed asked for.
  hs::reset_run_state();
  hs::app::Options again;
  again.headless = true;
  again.replay = tape;
  again.seed = 999;
  again.seed_given = true;
  play(again);
  EXPECT_EQ(transcript, recorded);
  EXPECT_EQ(result.exit_code, 0);
}

TEST_F(AutoplayTest, ATapeThatDoesNotReadIsRefusedWithItsLine) {
  const std::string tape = (data / "bad.tape").string();
  std::ofstream(tape) << "huntscope-tape 1\nseed 4\n12 jump 1\nend 40\n";
  hs::autoplay::TapeLoad load = hs::autoplay::load_tape(tape);
  EXPECT_NE(load.error.find("bad.tape:3"), std::string::npos) << load.error;
  hs::app::Options o;
  o.headless = true;
  o.replay = tape;
  play(o);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_TRUE(log.contains("--replay"));
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

TEST_F(AutoplayTest, AHunterWhoWalksUpToTheLionsUnarmedIsKilled) {
  open_missions(data.path().string(), 5);
  std::vector<std::string> lines = play(options("5", 1), {.hunts = false, .approaches = true});
  EXPECT_NE(index_of(lines, "outcome: mission 6 failed, the hunter was killed"), -1) << transcript;
}

}  // namespace
}  // namespace e2e
