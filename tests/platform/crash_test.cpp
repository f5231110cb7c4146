// Killing the process at any moment must never cost a committed value or leave a
// half-written file. A child process writes in a loop and reports each completed write
// through a pipe; the parent kills it with SIGKILL at a random moment and checks what
// is on disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/run_state.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKills = 300;
constexpr int kMaxDelayMicros = 8000;

void report(int fd, const std::string& line) {
  std::string text = line + "\n";
  ssize_t ignored = ::write(fd, text.data(), text.size());
  (void)ignored;
}

// Runs `body(pipe)` in a child, kills it after a random delay and returns the lines the
// child reported. With `reports_first` the delay starts once the child has reported that
// many writes, so even a machine too busy to schedule the child within the delay sees
// writes made and one interrupted.
template <class Body>
std::vector<std::string> run_and_kill(Body body, int reports_first = 0) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    hs::log_set_echo(false);
    body(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string all;
  char buffer[4096];
  while (std::count(all.begin(), all.end(), '\n') < reports_first) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    all.append(buffer, static_cast<std::size_t>(n));
  }
  ::usleep(static_cast<useconds_t>(hs::random::range(0, kMaxDelayMicros)));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) all.append(buffer, n);
  ::close(fds[0]);
  std::vector<std::string> lines;
  std::istringstream in(all);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hs::reset_run_state();
    hs::random::seed(20261223);
  }
  hs_test::TempDir dir_;
};

// One round of play per iteration: earn coins (read, add, write), advance a counter, and
// make a two-key purchase that must land whole.
void play_until_killed(const fs::path& file, int pipe) {
  auto store = hs::Prefs::open(file);
  for (;;) {
    const int round = store->get_int("Round", -1) + 1;
    const int coins = store->get_int("Coins") + 300;
    if (store->set_int("Coins", coins)) report(pipe, "Coins " + std::to_string(coins));
    if (store->set_int("Round", round)) report(pipe, "Round " + std::to_string(round));
    const std::pair<std::string_view, int> purchase[] = {{"Spent", round}, {"Gun1", round}};
    if (store->set_ints(purchase)) report(pipe, "Spent " + std::to_string(round));
  }
}

}  // namespace

TEST_F(CrashTest, KilledWriterNeverLosesOrDoublesACommittedValue) {
  const fs::path file = dir_ / "progress.db";
  // What the store must hold: the last value the child reported, or the one write
  // after it that may have committed just before the kill.
  std::map<std::string, int> last = {{"Coins", 0}, {"Round", -1}, {"Spent", -1}};

  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    // The last life plays into its second round (Coins, Round, Spent, Coins, Round 1).
    const int reports_first = kill == kKills - 1 ? 5 : 0;
    for (const std::string& line :
         run_and_kill([&](int pipe) { play_until_killed(file, pipe); }, reports_first)) {
      std::istringstream fields(line);
      std::string key;
      int value = 0;
      fields >> key >> value;
      last[key] = value;
    }

    hs::LogCapture log;
    auto store = hs::Prefs::open(file);
    ASSERT_TRUE(store->persistent());
    ASSERT_EQ(log.lines().size(), 0u) << log.texts().front();
    std::map<std::string, int> stored = {{"Coins", store->get_int("Coins")},
                                         {"Round", store->get_int("Round", -1)},
                                         {"Spent", store->get_int("Spent", -1)}};
    const std::map<std::string, int> in_flight = {
        {"Coins", last["Coins"] + 300}, {"Round", last["Round"] + 1}, {"Spent", stored["Round"]}};
    for (const auto& [key, value] : stored) {
      ASSERT_TRUE(value == last[key] || value == in_flight.at(key))
          << key << " holds " << value << ", last reported " << last[key];
      last[key] = value;
    }
    ASSERT_EQ(store->get_int("Gun1", -1), stored["Spent"]) << "purchase landed in part";
  }
  EXPECT_GT(last["Round"], 0) << "the writer never got to write";
}

TEST_F(CrashTest, KilledAtomicWriterLeavesOldOrNewFileWhole) {
  const fs::path target = dir_ / "cache" / "com.example.game_icon.png";
  // Each version is one byte repeated, with its length in front: a torn file shows.
  auto version = [](int n) {
    std::string text = std::to_string(20000 + n * 997) + ":";
    return text + std::string(20000 + n * 997, static_cast<char>('a' + n % 26));
  };
  auto is_whole = [&](const std::string& text) {
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    std::size_t size = std::stoul(text.substr(0, colon));
    std::string body = text.substr(colon + 1);
    return body.size() == size && body.find_first_not_of(body[0]) == std::string::npos;
  };

  int last_reported = -1;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    auto lines = run_and_kill(
        [&](int pipe) {
          for (int n = 0;; ++n) {
            if (hs::write_atomic(target, version(n))) report(pipe, std::to_string(n));
          }
        },
        kill == kKills - 1 ? 1 : 0);
    if (!lines.empty()) last_reported = std::stoi(lines.back());
    if (last_reported < 0 && !hs::file_exists(target)) continue;
    auto read = hs::read_text(target);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_TRUE(is_whole(read.value)) << "torn file of " << read.value.size() << " bytes";
  }
  EXPECT_GE(last_reported, 0) << "the writer never got to write";
  // The next write clears what the killed writers left behind.
  ASSERT_TRUE(hs::write_atomic(target, version(0)));
  EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()),
            1);
}
