// The real game program killed with SIGKILL again and again while the built-in player
// plays on one data folder: after every kill the store opens cleanly, nothing the run had
// already reported (coins after an outcome, "Unlocked") is lost, coins never drop below
// what they buy, and no store is ever found damaged.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "core/MissionTable.h"
#include "core/SavedProgress.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/run_state.h"
#include "platform/services/prefs.h"
#include "shell/Guns_Selection_Tarn.h"
#include "support/temp_dir.h"

namespace {

constexpr int kLives = 40;
constexpr int kMinMillis = 0;
constexpr int kMaxMillis = 1500;

struct Reported {
  long long coins = -1;
  int unlocked = -1;
};

// The last "coins: N  Unlocked: U" line of a transcript: written after the outcome's
// values were saved.
Reported last_reported(const std::string& transcript) {
  static const std::regex line(R"(^coins: (\d+)  Unlocked: (\d+)$)");
  Reported r;
  std::istringstream in(transcript);
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (std::regex_match(text, m, line)) r = {std::stoll(m[1]), std::stoi(m[2])};
  }
  return r;
}

// Runs the game in `dir` and kills it `millis` after its start or, with `after_outcome`,
// after the first outcome it reports (kills in the middle of play, however slow the build);
// returns what it printed.
std::string play_and_kill(const std::string& dir, int life, int millis, bool after_outcome) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const std::string binary = std::string(HUNTSCOPE_BINARY_DIR) + "/src/huntscope";
  const std::string seed = std::to_string(1000 + life);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    if (std::freopen("/dev/null", "w", stderr) == nullptr) ::_exit(126);
    ::execl(binary.c_str(), "huntscope", "--headless", "--autoplay", "--count", "1000",
            "--data-dir", dir.c_str(), "--seed", seed.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[4096];
  // Ends at the first outcome, or when the program stopped printing (ended by itself).
  while (after_outcome && text.find("\ncoins: ") == std::string::npos) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::usleep(static_cast<useconds_t>(millis) * 1000);
  ::kill(pid, SIGKILL);
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended by itself";
  return text;
}

// The missions "Unlocked" opens. Completing the last mission raises it to the mission count,
// and the mission list writes that back to the last index when it next opens: both mean
// every mission is open.
int open_missions(int unlocked) { return std::min(unlocked, MissionTable::kMissionCount - 1); }

// Coins plus what the rifles owned cost: a purchase moves value, it never makes or loses it.
long long value_of(hs::Prefs& store) {
  long long value = store.get_int(SavedProgress::Coins);
  for (int n = Guns_Selection_Tarn::FirstForSale; n <= Guns_Selection_Tarn::LastForSale; ++n)
    if (store.get_int(SavedProgress::GunKey(n)) == 1) value += Guns_Selection_Tarn::Price(n);
  return value;
}

}  // namespace

TEST(KillLoopTest, TheGameKilledAtAnyMomentKeepsEverythingItReported) {
  hs::reset_run_state();
  hs::random::seed(2718);
  hs_test::TempDir data;
  const std::string dir = data.path().string();
  const std::filesystem::path file = data.path() / std::string(hs::Prefs::file_name);
  long long value_before = 0;
  int unlocked_before = 0;
  int lives_with_outcomes = 0;
  for (int life = 0; life < kLives; ++life) {
    const int millis = hs::random::range(kMinMillis, kMaxMillis + 1);
    SCOPED_TRACE("life " + std::to_string(life) + ", killed after " + std::to_string(millis) + " ms");
    const Reported reported = last_reported(play_and_kill(dir, life, millis, life % 2 == 1));

    hs::LogCapture log;
    auto store = hs::Prefs::open(file);
    ASSERT_TRUE(store->persistent());
    ASSERT_TRUE(log.lines().empty()) << log.texts().front();
    const long long value = value_of(*store);
    const int unlocked = open_missions(store->get_int(SavedProgress::Unlocked));
    EXPECT_GE(store->get_int(SavedProgress::Coins), 0);
    EXPECT_GE(value, value_before) << "coins or rifles were lost";
    EXPECT_GE(unlocked, unlocked_before) << "a mission was locked again";
    if (reported.coins >= 0) {
      ++lives_with_outcomes;
      EXPECT_GE(value, reported.coins) << "coins reported after an outcome were lost";
      EXPECT_GE(unlocked, open_missions(reported.unlocked));
    }
    value_before = value;
    unlocked_before = unlocked;
  }
  for (const auto& entry : std::filesystem::directory_iterator(data.path()))
    EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos) << entry.path();
  EXPECT_GE(lives_with_outcomes, kLives / 2) << "every other life is killed after an outcome";
  EXPECT_GT(value_before, 0);
}
