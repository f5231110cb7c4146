// Two copies of the game on one data folder, as two processes on the real store: rewards
// earned by both are all kept, and coins enough for one rifle buy exactly one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "core/SavedProgress.h"
#include "platform/core/log.h"
#include "platform/services/prefs.h"
#include "platform/core/run_state.h"
#include "support/temp_dir.h"

namespace {

// Runs `work` in `copies` child processes that start together; returns their exit codes.
template <class Work>
std::vector<int> run_copies(int copies, Work work) {
  int gate[2];
  if (::pipe(gate) != 0) return {};
  // No open store may be carried across fork: each copy opens its own, as a program does.
  hs::Prefs::close_shared();
  std::vector<pid_t> children;
  for (int copy = 0; copy < copies; ++copy) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(gate[1]);
      char go;
      if (::read(gate[0], &go, 1) < 0) ::_exit(5);  // end of file opens the gate
      hs::log_set_echo(false);
      ::_exit(work(copy));
    }
    children.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  std::vector<int> codes;
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status));
  }
  return codes;
}

class TwoCopiesTest : public ::testing::Test {
 protected:
  TwoCopiesTest() { hs::reset_run_state(); }
  hs_test::FreshDataDir data_;
};

}  // namespace

TEST_F(TwoCopiesTest, RewardsEarnedByBothCopiesAreAllKept) {
  constexpr int kRewards = 400;
  ASSERT_TRUE(SavedProgress::SetInt(SavedProgress::Coins, 1000));
  const std::vector<int> codes = run_copies(2, [](int copy) {
    for (int i = 0; i < kRewards; ++i)
      if (!SavedProgress::AddInt(SavedProgress::Coins, copy == 0 ? 300 : 500)) return 3;
    return 0;
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0}));
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 1000 + kRewards * (300 + 500));
}

TEST_F(TwoCopiesTest, CoinsForOneRifleBuyExactlyOne) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(SavedProgress::SetInts({{SavedProgress::Coins, 10000}, {"Gun1", 0}, {"Gun2", 0}}));
    // Each copy buys another rifle priced 10000 and reports whether it got it.
    const std::vector<int> codes = run_copies(2, [](int copy) {
      const auto r = SavedProgress::Buy(copy == 0 ? "Gun1" : "Gun2", 10000);
      if (r.outcome == SavedProgress::Purchase::bought) return 1;
      return r.outcome == SavedProgress::Purchase::too_few_coins ? 0 : 3;
    });
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0] + codes[1], 1) << codes[0] << " " << codes[1];
    EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 0);
    EXPECT_EQ(SavedProgress::GetInt("Gun1") + SavedProgress::GetInt("Gun2"), 1);
  }
}
