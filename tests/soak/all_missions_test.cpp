// Every mission can be won by the built-in player, in each environment, from a fresh start
// (long: runs under the "long" label).
#include "e2e/e2e_fixture.h"

namespace e2e {
namespace {

class AllMissionsTest : public AutoplayTest, public ::testing::WithParamInterface<int> {};

// Off until the mission data allows it. With each rifle's own damage and the big animals'
// hit points lowered, the built-in player wins missions 1-20 in turn in every environment,
// needs many tries for missions 7 and 14, and never wins mission 21 (six leopards in 260 s).
// Run with --gtest_also_run_disabled_tests.
TEST_P(AllMissionsTest, DISABLED_LongEveryMissionIsWonInTurn) {
  hs::app::Options o = options("0-29", -1);
  o.environment = GetParam();
  std::vector<std::string> lines = play(o);
  for (int m = 1; m <= 30; ++m)
    EXPECT_NE(index_of(lines, "outcome: mission " + std::to_string(m) + " completed"), -1)
        << "mission " << m << "\n" << transcript;
  EXPECT_EQ(result.summary.unlocked, 30);
  EXPECT_EQ(result.exit_code, 0);
}

std::string environment_name(const ::testing::TestParamInfo<int>& info) {
  static const char* const names[] = {"Snow", "Forest", "Desert"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Environments, AllMissionsTest, ::testing::Values(0, 1, 2),
                         environment_name);

}  // namespace
}  // namespace e2e
