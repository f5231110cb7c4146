// The ad layer around a played game on a phone, with the sandbox networks: the pause menu
// and the outcome panels bring full-screen ads, the player closes them, its taps never land
// on a banner, and no ad ever covers a shot that is being followed in bullet time.
#include "e2e_fixture.h"

namespace e2e {
namespace {

TEST_F(AutoplayTest, OnAPhonePauseAndOutcomePanelsShowAdsButNeverDuringBulletTime) {
  hs::app::Options o = options("0-1", 2);
  o.platform = "android";
  o.ad_sandbox = "latency=0.5";
  std::vector<std::string> lines = play(o, {.pauses = true});
  ASSERT_EQ(result.summary.missions_won, 2) << transcript;
  EXPECT_GT(result.summary.bullet_times, 0);

  // The pause menu brings one too (the ad and the panel come up in the same frame).
  const int paused = index_of(lines, "paused");
  ASSERT_NE(paused, -1) << transcript;
  const int resumed = index_of(lines, "resumed", paused);
  ASSERT_NE(resumed, -1) << transcript;
  const int ad = index_of(lines, "ad: a full-screen ad is shown", paused - 1);
  EXPECT_TRUE(ad >= paused - 1 && ad < resumed) << transcript;

  // Each outcome panel brings a full-screen ad, which the player closes.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("outcome: ", 0) != 0) continue;
    const int shown = index_of(lines, "ad: a full-screen ad is shown", static_cast<int>(i));
    ASSERT_NE(shown, -1) << "no ad after " << lines[i] << "\n" << transcript;
    EXPECT_NE(index_of(lines, "ad: closed", shown), -1);
  }
  // The player taps named controls and the fire zone, never the banners over the game.
  EXPECT_EQ(log.count_containing("ads: tap on the"), 0) << transcript;
  bool riding = false;
  for (const std::string& l : lines) {
    if (l == "bullet time: entered") riding = true;
    if (l.rfind("bullet time: left", 0) == 0) riding = false;
    EXPECT_FALSE(riding && l.rfind("ad: ", 0) == 0) << "an ad during bullet time\n" << transcript;
  }
}

}  // namespace
}  // namespace e2e
