// The elephant hunt (mission 12: nine elephants that take several body shots each and run
// far once hit) is won by the built-in player with the first rifle whatever the seed
// (long: runs under the "long" label).
#include <cstdint>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace e2e {
namespace {

TEST_F(AutoplayTest, LongTheElephantHuntIsWonWithTheFirstRifleWhateverTheSeed) {
  struct Run {
    int environment;
    std::uint64_t seed;
  } runs[] = {{1, 7}, {1, 10}, {0, 8}, {2, 1}, {1, 3}};
  for (const Run& r : runs) {
    hs_test::TempDir folder;
    open_missions(folder.path().string(), 11);
    hs::app::Options o = options("11", 1);
    o.data_dir = folder.path().string();
    o.environment = r.environment;
    o.rifle = 0;
    o.seed = r.seed;
    std::vector<std::string> lines = play(o);
    EXPECT_NE(index_of(lines, "outcome: mission 12 completed"), -1)
        << "environment " << r.environment << ", seed " << r.seed << "\n"
        << transcript;
  }
}

}  // namespace
}  // namespace e2e
