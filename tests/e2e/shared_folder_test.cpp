// The real game program and a second writer on one data folder at the same time: the
// coins the game earns and the coins the other writer adds are all in the store at the
// end, none lost and none doubled.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "core/SavedProgress.h"
#include "e2e_fixture.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"

namespace e2e {
namespace {

int run_program(const std::string& dir, const std::string& args) {
  const std::string command = std::string(HUNTSCOPE_BINARY_DIR) +
                              "/src/huntscope --headless --autoplay --data-dir '" + dir + "' " +
                              args + " >/dev/null 2>&1";
  return std::system(command.c_str());
}

int stored_coins(const std::string& dir) {
  hs::set_data_dir(dir);
  const int coins = SavedProgress::GetInt(SavedProgress::Coins);
  hs::Prefs::close_shared();
  hs::set_data_dir({});
  return coins;
}

// A child that adds one coin at a time, as another copy of the game would, until `stop`
// is closed; it writes how many it added to `report`.
pid_t start_other_writer(const std::string& dir, const int (&stop)[2], int report) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::close(stop[1]);
  hs::log_set_echo(false);
  hs::set_data_dir(dir);
  long added = 0;
  for (pollfd p{stop[0], POLLIN, 0}; ::poll(&p, 1, 0) == 0; p.revents = 0) {
    if (!SavedProgress::AddInt(SavedProgress::Coins, 1)) ::_exit(3);
    ++added;
  }
  const std::string text = std::to_string(added);
  if (::write(report, text.data(), text.size()) < 0) ::_exit(4);
  ::_exit(0);
}

TEST_F(AutoplayTest, AnotherWriterOnTheDataFolderLosesNoCoinsAndNeitherDoesTheGame) {
  // What the game earns on its own: the run is the same frame for frame with the same seed.
  hs_test::TempDir alone;
  ASSERT_EQ(run_program(alone.path().string(), "--count 2 --seed 21"), 0);
  const int earned = stored_coins(alone.path().string());
  ASSERT_GT(earned, 0);

  const std::string dir = data.path().string();
  stored_coins(dir);  // the store exists before both start
  int stop[2], report[2];
  // Close-on-exec: the game program must not hold the ends open.
  ASSERT_EQ(::pipe2(stop, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
  const pid_t writer = start_other_writer(dir, stop, report[1]);
  ::close(report[1]);
  ::close(stop[0]);
  EXPECT_EQ(run_program(dir, "--count 2 --seed 21"), 0);
  ::close(stop[1]);
  char text[32] = {};
  const ssize_t n = ::read(report[0], text, sizeof text - 1);
  int status = 0;
  ::waitpid(writer, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every write of the other succeeded";
  ASSERT_GT(n, 0);
  const long added = std::stol(text);
  EXPECT_GT(added, 0);
  EXPECT_EQ(stored_coins(dir), earned + added);
}

}  // namespace
}  // namespace e2e
