// A hundred missions in one process: the first three missions over and over, through the
// menus each round, so every scene is built and torn down many times. Built with the
// sanitizers (the test command's sanitize pass), any memory error, undefined behaviour or
// leak fails it; the memory per mission is measured by the autoplay benchmark.
#include "e2e/e2e_fixture.h"

namespace e2e {
namespace {

TEST_F(AutoplayTest, AHundredMissionsInOneProcess) {
  std::string list;
  for (int round = 0; round < 34; ++round) list += round ? ",0-2" : "0-2";
  hs::app::Options o = options(list, 100);
  o.step = 1.0f / 30.0f;  // twice the pace: the soak is about many scenes, not fine aim
  std::vector<std::string> lines = play(o);
  EXPECT_EQ(result.summary.missions_played, 100) << transcript.substr(transcript.size() > 4000 ? transcript.size() - 4000 : 0);
  EXPECT_GE(result.summary.missions_won, 50);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(log.count_containing("ex-"), 0);
}

}  // namespace
}  // namespace e2e
