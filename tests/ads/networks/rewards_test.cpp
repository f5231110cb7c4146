// Rewarded videos of the second and third networks, paid to the rewarded-video button.
#include "ads/networks/RewardedVideoCaller.h"
#include "ads/networks/ads_ui_fixture.h"
#include "core/SavedProgress.h"
#include "platform/ui/ui.h"

namespace adsui {
namespace {

class RewardTest : public AdsUiTest {
 protected:
  RewardTest() {
    AdIDs::FB_VideoId = std::optional<std::string>("fbvideo-1");
    AdIDs::UnityId = std::optional<std::string>("4700123");
  }
  RewardedVideoCaller& button() {
    hs::SceneObject& o = engine->create_object("RewardVideoBtn");
    RewardedVideoCaller& caller = o.add<RewardedVideoCaller>();
    caller.Rewardtext = hs::Ref<hs::Text>(engine->create_object("Rewardtext").add<hs::Text>("0"));
    caller.Buttontext =
        hs::Ref<hs::Text>(engine->create_object("Text", &o).add<hs::Text>("WATCH AD"));
    return caller;
  }
  // Presses until a video was shown and closed (the first press only loads one).
  void watch(RewardedVideoCaller& caller) {
    const int shown = calls("fb.rewarded.show") + calls("unityad.show rewardedVideo");
    for (int i = 0; i < 5 && calls("fb.rewarded.show") + calls("unityad.show rewardedVideo") == shown;
         ++i) {
      caller.showvideo();
      step(3);
    }
  }
};

TEST_F(RewardTest, ASecondNetworkVideoReportingTwiceAPaysOnce) {
  ReaderXMLController::add_adorderHandler(3, "fb");
  start_caller();
  RewardedVideoCaller& caller = button();
  watch(caller);
  EXPECT_EQ(log.count("Rewarded video ad validated by server"), 1);
  EXPECT_EQ(log.count("Rewarded video ad Completed by server"), 1);
  EXPECT_EQ(caller.rewardamount, 500);
  EXPECT_EQ(caller.Rewardtext->text, "500");
  // Closing the video loaded the next one.
  EXPECT_EQ(calls("fb.rewarded.create fbvideo-1"), 2);
}

TEST_F(RewardTest, TwoPressesLeaveOneHandlerAndThreeVideosShow1500) {
  ReaderXMLController::add_adorderHandler(3, "fb");
  start_caller();
  RewardedVideoCaller& caller = button();
  caller.showvideo();
  caller.showvideo();
  EXPECT_EQ(MainAdsManagerController::videocomplete.get().size(), 1u);
  step(3);
  for (int i = 0; i < 3; ++i) watch(caller);
  EXPECT_EQ(caller.rewardamount, 1500);
  EXPECT_EQ(caller.Rewardtext->text, "1500");
}

// The reward is the player's: each viewing adds 500 to the saved coins, once, whatever the
// network reports.
TEST_F(RewardTest, EachWatchedVideoAddsItsCoinsToTheSavedBalanceOnce) {
  ASSERT_TRUE(SavedProgress::SetInt(SavedProgress::Coins, 120));
  ReaderXMLController::add_adorderHandler(3, "fb");
  start_caller();
  RewardedVideoCaller& caller = button();
  watch(caller);  // the second network reports twice
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 620);
  watch(caller);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 1120);
  EXPECT_EQ(caller.Rewardtext->text, "1000");
  // A video closed early pays nothing.
  fake->script_show(false);
  watch(caller);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 1120);
}

TEST_F(RewardTest, TheFirstPressSaysItIsWaitingAndTheVideoComesWhenReady) {
  ReaderXMLController::add_adorderHandler(3, "fb");
  start_caller();
  RewardedVideoCaller& caller = button();
  caller.showvideo();  // nothing loaded yet: the press starts the load
  EXPECT_EQ(caller.Buttontext->text, RewardedVideoCaller::kWaitingCaption);
  EXPECT_EQ(calls("fb.rewarded.show"), 0);
  step(static_cast<int>(1.0f / hs::testing::kStep));
  EXPECT_EQ(calls("fb.rewarded.show"), 1);
  EXPECT_EQ(caller.Buttontext->text, RewardedVideoCaller::kIdleCaption);
  step(3);
  EXPECT_EQ(caller.rewardamount, 500);
}

TEST_F(RewardTest, APressWithNoVideoToBeHadEndsSayingSo) {
  fake->set_default_load(hs::ads::LoadOutcome::fail("no fill"));
  ReaderXMLController::add_adorderHandler(3, "fb,admob");
  start_caller();
  RewardedVideoCaller& caller = button();
  caller.showvideo();
  EXPECT_EQ(caller.Buttontext->text, RewardedVideoCaller::kWaitingCaption);
  step(static_cast<int>((RewardedVideoCaller::kWaitFor + 1.0f) / hs::testing::kStep));
  EXPECT_EQ(caller.Buttontext->text, RewardedVideoCaller::kNoAdCaption);
  EXPECT_EQ(caller.rewardamount, 0);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 0);
}

TEST_F(RewardTest, ThirdNetworkPaysOnlyAFinishedVideo) {
  ReaderXMLController::add_adorderHandler(3, "unityad");
  start_caller();
  EXPECT_EQ(calls("unityad.initialize 4700123 test"), 1);
  step(2);
  RewardedVideoCaller& caller = button();
  fake->script_show(false);
  watch(caller);
  EXPECT_EQ(log.count("Ad VideoSkipped"), 1);
  EXPECT_EQ(caller.rewardamount, 0);
  step(3);
  watch(caller);
  EXPECT_EQ(log.count("Ad VideoFinished"), 1);
  EXPECT_EQ(caller.rewardamount, 500);
}

// The adapter may start before any file gave a game id; it waits for the first real one
// and follows a later file that changes it.
TEST_F(RewardTest, TheThirdNetworkIsInitialisedWithEachRealGameIdItIsGiven) {
  AdIDs::UnityId = std::optional<std::string>();
  ReaderXMLController::add_adorderHandler(3, "unityad");
  start_caller();
  step(2);
  EXPECT_EQ(calls("unityad.initialize"), 0);
  AdIDs::UnityId = std::optional<std::string>("");  // a file that gives it empty
  step(2);
  EXPECT_EQ(calls("unityad.initialize"), 0);
  AdIDs::UnityId = std::optional<std::string>("4700123");
  step(2);
  EXPECT_EQ(calls("unityad.initialize 4700123 test"), 1);
  AdIDs::UnityId = std::optional<std::string>("4700999");  // the global file's own game
  step(2);
  EXPECT_EQ(calls("unityad.initialize 4700999 test"), 1);
  EXPECT_EQ(calls("unityad.initialize"), 2);
  EXPECT_EQ(Live(UnityAdsEventHandler::instance)->initialised_game_id(), "4700999");
  RewardedVideoCaller& caller = button();
  watch(caller);
  EXPECT_EQ(log.count("Ad VideoFinished"), 1);
  EXPECT_EQ(caller.rewardamount, 500);
}

TEST_F(RewardTest, OffAndroidTheThirdNetworkIsNeverInitialised) {
  hs::set_platform_kind(hs::PlatformKind::desktop);
  start_caller();
  step(2);
  EXPECT_EQ(calls("unityad.initialize"), 0);
}

TEST_F(RewardTest, SecondNetworkInterstitialReloadsWithTheCurrentStepWhenClosed) {
  set_ids(AdIDs::FB_InterId, AdIDs::FB_2InterId, AdIDs::FB_3InterId, "fbint-");
  fail("fbint-1");
  start_caller();
  step(3);
  FBEventHandler& fb = *Live(FBEventHandler::instance);
  ASSERT_TRUE(fb.is_Available_Interest());
  EXPECT_EQ(log.count("Interstitial ad fb failed to load with error: no fill for fbint-1"), 1);
  fb.ShowInterstitial();
  EXPECT_FALSE(fb.is_Available_Interest());
  step(3);
  EXPECT_EQ(log.count("Interstitial ad did close."), 1);
  // The load that succeeded returned the fallback to the first identifier.
  EXPECT_EQ(calls("fb.interstitial.create fbint-1"), 2);
}

}  // namespace
}  // namespace adsui
