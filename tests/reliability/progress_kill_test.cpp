// Power loss in the middle of play, a thousand times over: a child process earns coins
// and buys rifles through SavedProgress exactly as the shot rewards and the gun shop do,
// and is killed with SIGKILL at a random moment. After every kill the store must open
// cleanly and hold exactly the state after the last reported step, or after the one step
// that may have committed just before the kill: never a lost or doubled reward, never a
// purchase that took the coins without the rifle (or the other way round).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <sstream>

#include "core/SavedProgress.h"
#include "platform/services/files.h"
#include "platform/core/log.h"
#include "platform/services/prefs.h"
#include "platform/core/random.h"
#include "platform/core/run_state.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKills = 1000;
constexpr int kMaxDelayMicros = 2000;
constexpr int kReward = 500;  // a body shot
constexpr int kPrice = 1000;

// What the progress keys hold; rifles 1..9 as 0 or 1.
struct Progress {
  int coins = 0;
  std::array<int, 10> guns{};
  bool operator==(const Progress&) const = default;
};

std::string describe(const Progress& p) {
  std::string text = "Coins " + std::to_string(p.coins) + ", guns";
  for (int n = SavedProgress::FirstGunKey; n <= SavedProgress::LastGunKey; ++n)
    text += " " + std::to_string(p.guns[n]);
  return text;
}

// Step i of a life: every third step buys the next rifle while one is left; every other
// step is a shot reward. Both sides run this, so the parent knows each step's outcome.
int rifle_bought_at(int step) {
  const int rifle = step / 3 + 1;
  return step % 3 == 2 && rifle <= SavedProgress::LastGunKey ? rifle : 0;
}

Progress after_steps(Progress start, int steps) {
  for (int i = 0; i < steps; ++i) {
    if (const int rifle = rifle_bought_at(i)) {
      start.coins -= kPrice;
      start.guns[rifle] = 1;
    } else {
      start.coins += kReward;
    }
  }
  return start;
}

[[noreturn]] void play_until_killed(int pipe) {
  hs::log_set_echo(false);
  for (int i = 0;; ++i) {
    bool done = false;
    if (const int rifle = rifle_bought_at(i)) {
      // The shop's purchase: read the balance, then take the price and grant the rifle
      // in one write.
      const int coins = SavedProgress::GetInt(SavedProgress::Coins);
      done = SavedProgress::SetInts(
          {{SavedProgress::Coins, coins - kPrice}, {SavedProgress::GunKey(rifle), 1}});
    } else {
      done = SavedProgress::AddInt(SavedProgress::Coins, kReward);
    }
    if (!done) ::_exit(3);  // a failed write would make the parent's model wrong
    const std::string line = std::to_string(i) + "\n";
    if (::write(pipe, line.data(), line.size()) < 0) ::_exit(4);
  }
}

// Forks a player, kills it after a random delay and returns the last step it reported
// (-1 for none), or -2 when it stopped by itself. The delay counts from the fork (kills
// while the store is being opened or created) or, with `after_first_step`, from its
// first reported step (kills in the middle of play, however slow the machine).
int run_and_kill(bool after_first_step) {
  int fds[2];
  if (::pipe(fds) != 0) return -2;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    play_until_killed(fds[1]);
  }
  ::close(fds[1]);
  std::string all;
  char buffer[4096];
  // Ends at the first line, or at end of file when the child stopped by itself.
  while (after_first_step && all.find('\n') == std::string::npos) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    all.append(buffer, static_cast<std::size_t>(n));
  }
  ::usleep(static_cast<useconds_t>(hs::random::range(0, kMaxDelayMicros)));
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) all.append(buffer, n);
  ::close(fds[0]);
  if (!WIFSIGNALED(status)) return -2;
  int last = -1;
  std::istringstream in(all);
  for (std::string line; std::getline(in, line);) last = std::stoi(line);
  return last;
}

Progress read_progress(hs::Prefs& store) {
  Progress p;
  p.coins = store.get_int(SavedProgress::Coins);
  for (int n = SavedProgress::FirstGunKey; n <= SavedProgress::LastGunKey; ++n)
    p.guns[n] = store.get_int(SavedProgress::GunKey(n));
  return p;
}

// Durable commits on a disk cost milliseconds each; in memory a life gets through
// hundreds of steps before its kill. A killed process loses nothing the kernel already
// holds, so a memory file system tests the same thing.
std::filesystem::path fast_folder() {
  if (::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

class ProgressKillTest : public ::testing::Test {
 protected:
  ProgressKillTest() {
    hs::reset_run_state();
    hs::random::seed(424242);
  }
  hs_test::FreshDataDir data_{fast_folder()};
};

}  // namespace

TEST_F(ProgressKillTest, KilledPlayerNeverLosesDoublesOrHalvesProgress) {
  const fs::path file = data_.path() / std::string(hs::Prefs::file_name);
  // The children open the shared store themselves; an open connection must never be
  // carried across fork.
  hs::Prefs::close_shared();

  Progress start;
  int lives_with_progress = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const int last = run_and_kill(kill % 2 == 1);
    ASSERT_NE(last, -2) << "the player stopped by itself (a write failed)";

    hs::LogCapture log;
    auto store = hs::Prefs::open(file);
    ASSERT_TRUE(store->persistent());
    ASSERT_TRUE(log.lines().empty()) << log.texts().front();
    const Progress stored = read_progress(*store);
    const Progress reported = after_steps(start, last + 1);
    const Progress in_flight = after_steps(start, last + 2);
    ASSERT_TRUE(stored == reported || stored == in_flight)
        << "store holds " << describe(stored) << "; last reported " << describe(reported);
    if (!(stored == start)) ++lives_with_progress;

    // The next life starts with the coins it has and every rifle for sale again.
    std::vector<std::pair<std::string_view, int>> unsold;
    std::vector<std::string> keys;
    for (int n = SavedProgress::FirstGunKey; n <= SavedProgress::LastGunKey; ++n)
      keys.push_back(SavedProgress::GunKey(n));
    for (const auto& key : keys) unsold.emplace_back(key, 0);
    ASSERT_TRUE(store->set_ints(unsold));
    start = Progress{stored.coins, {}};
  }
  // Every life killed after its first step made progress.
  EXPECT_GE(lives_with_progress, kKills / 2);
}
