// Every mission can be won by the built-in player, in each environment, from a fresh start
// (long: runs under the "long" label).
#include "e2e/e2e_fixture.h"

namespace e2e {
namespace {

class AllMissionsTest : public AutoplayTest, public ::testing::WithParamInterface<int> {};

// Each mission's stand overlooks every spawn point (the missions' own test holds the scene
// to that), so the player finds every animal; the kills and times leave it room to miss.
TEST_P(AllMissionsTest, LongEveryMissionIsWonInTurn) {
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
