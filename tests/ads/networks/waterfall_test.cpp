// Placements walking the waterfall while ads load and show: an ad that is not loaded yet
// sends the placement on to the next network, a load in flight is kept, replaced ads are
// released, hidden banners stay hidden and failed loads come back on a growing delay.
#include "ads/networks/ads_ui_fixture.h"

namespace adsui {
namespace {

class WaterfallTest : public AdsUiTest {
 protected:
  WaterfallTest() {
    set_ids(AdIDs::AdmobInter, AdIDs::AdmobInter2, AdIDs::AdmobInter3, "inter-");
    set_ids(AdIDs::AdmobInterReward, AdIDs::AdmobInterReward2, AdIDs::AdmobInterReward3, "ri-");
    set_ids(AdIDs::FB_InterId, AdIDs::FB_2InterId, AdIDs::FB_3InterId, "fbint-");
    set_ids(AdIDs::FB_BannerId, AdIDs::FB_2BannerId, AdIDs::FB_3BannerId, "fbban-");
    set_ids(AdIDs::Admobbanner, AdIDs::Admobbanner2, AdIDs::Admobbanner3, "ban-");
    AdIDs::AdmobVideo = std::optional<std::string>("video-1");
    AdIDs::FB_VideoId = std::optional<std::string>("fbvideo-1");
  }
  MainAdsManagerController& manager() { return *Live(MainAdsManagerController::instance); }
};

// Right after a show the replacement is still loading: the next placement takes the next
// network instead of asking the one that has nothing to show.
TEST_F(WaterfallTest, APlacementWhileTheReplacementLoadsFallsBackDownTheList) {
  ReaderXMLController::add_adorderHandler(1, "admob,fb");
  Adscaller& caller = start_caller();
  step(2);
  ASSERT_TRUE(caller.checkisinterstitial());
  manager().show_AD_Inster_NOW(1);
  step(1);  // opened (its successor now loads) and closed
  ASSERT_FALSE(fake->full_screen().has_value());
  EXPECT_FALSE(caller.checkisinterstitial());
  manager().show_AD_Inster_NOW(1);
  EXPECT_EQ(calls("admob.interstitial.show"), 1);
  EXPECT_EQ(calls("fb.interstitial.show"), 1);
  // The successor's load was left to finish.
  EXPECT_EQ(calls("admob.interstitial.load"), 2);
  step(2);
  EXPECT_TRUE(caller.checkisinterstitial());
}

// Placements closer together than a network fills: each finds the load running and keeps it.
TEST_F(WaterfallTest, PlacementsInQuickSuccessionKeepTheLoadInFlight) {
  ReaderXMLController::add_adorderHandler(0, "admob,fb");
  ReaderXMLController::add_adorderHandler(3, "fb,admob");
  Adscaller& caller = start_caller();
  step(2);
  caller.show_AdmobInsterstitial();
  step(1);  // shown and closed: its successor is loading
  for (int i = 0; i < 3; ++i) {
    manager().show_AD_Inster_NOW(0);
    manager().show_AD_Video();
  }
  const struct {
    const char* prefix;
    int count;
  } expected[] = {
      {"admob.interstitial.load", 2},  // the first and its successor
      {"admob.interstitial.show", 1},
      {"fb.interstitial.show", 1},     // the first placement's
      {"fb.interstitial.load", 2},     // the first, and one to follow the one shown
      {"fb.rewarded.load", 1},         {"fb.rewarded.dispose", 0},
      {"admob.rewarded.load", 1},      {"admob.rewarded.destroy", 0},
  };
  for (const auto& e : expected) EXPECT_EQ(calls(e.prefix), e.count) << e.prefix;
  step(3);
  EXPECT_TRUE(caller.checkisinterstitial());
  EXPECT_TRUE(caller.checkisvideo());
}

TEST_F(WaterfallTest, EveryRewardedVideoObjectIsDestroyedWhenReplaced) {
  ReaderXMLController::add_adorderHandler(3, "admob");
  start_caller();
  for (int i = 0; i < 3; ++i) {
    manager().show_AD_Video();  // loads, or shows the loaded one (closing it loads the next)
    step(3);
  }
  EXPECT_EQ(calls("admob.rewarded.create"), calls("admob.rewarded.destroy") + 1);
  EXPECT_GE(calls("admob.rewarded.show"), 1);
}

// The house interstitial hides the banners; one still loading must not turn up over it.
TEST_F(WaterfallTest, HidingBannersAlsoStopsOnesStillLoading) {
  Adscaller& caller = start_caller();  // asks the second network for its bottom banner
  caller.hide_smartbanner();
  step(3);
  EXPECT_EQ(banner(hs::ads::Network::second, hs::ads::AdKind::banner), nullptr);
  EXPECT_EQ(calls("fb.banner.dispose"), 1);
  // The first network's banner the same way, when it is the one loading.
  caller.request_admob_smartbanner();
  caller.hide_smartbanner();
  step(3);
  EXPECT_EQ(banner(hs::ads::Network::first, hs::ads::AdKind::banner), nullptr);
  EXPECT_EQ(calls("admob.banner.destroy"), 1);
  // The next request loads afresh.
  caller.show_smartbanner();
  step(3);
  const hs::ads::BannerInfo* bottom = banner(hs::ads::Network::second, hs::ads::AdKind::banner);
  ASSERT_NE(bottom, nullptr);
  EXPECT_TRUE(bottom->visible);
}

// After the third identifier fails, the kind is tried again after 2, 4, 8 … 64 s (real time,
// so also while the game is paused), until a load succeeds.
TEST_F(WaterfallTest, FailedLoadsRetryWithAGrowingDelay) {
  fake->set_default_load(hs::ads::LoadOutcome::fail("no fill"));
  engine->time().time_scale = 0.0f;
  start_caller();
  const float dt = 0.05f;
  std::vector<float> loads_at;
  float clock = 0;
  int seen = calls("fb.interstitial.load");
  while (clock < 200.0f) {
    step(1, dt);
    clock += dt;
    for (int now = calls("fb.interstitial.load"); seen < now; ++seen) loads_at.push_back(clock);
  }
  // The three identifiers go at once; each retry after them waits twice as long, up to 64 s.
  std::vector<float> gaps;
  for (std::size_t i = 1; i < loads_at.size(); ++i)
    if (loads_at[i] - loads_at[i - 1] > 0.5f) gaps.push_back(loads_at[i] - loads_at[i - 1]);
  const std::vector<float> expected_gaps = {2, 4, 8, 16, 32, 64, 64};
  ASSERT_EQ(gaps.size(), expected_gaps.size());
  for (std::size_t i = 0; i < gaps.size(); ++i)
    EXPECT_NEAR(gaps[i], expected_gaps[i], 0.2f) << "retry " << i;
  EXPECT_EQ(calls("fb.interstitial.load"), 10);
  // The first network's interstitial follows the same series.
  EXPECT_EQ(calls("admob.interstitial.load"), 10);
  // A load that succeeds ends the series.
  fake->set_default_load(hs::ads::LoadOutcome::fill());
  step(static_cast<int>(65.0f / dt), dt);
  const int after_fill = calls("fb.interstitial.load");
  step(static_cast<int>(130.0f / dt), dt);
  EXPECT_EQ(calls("fb.interstitial.load"), after_fill);
  EXPECT_TRUE(Live(FBEventHandler::instance)->is_Available_Interest());
}

}  // namespace
}  // namespace adsui
