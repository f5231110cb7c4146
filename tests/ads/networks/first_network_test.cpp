// The first network's full-screen ads, placement hooks and store links.
#include "ads/networks/ads_ui_fixture.h"

namespace adsui {
namespace {

// Tests call Adscaller the way the game does and compare the fake backend's call log and the text
// log with what should have happened. Starting the caller requests an interstitial and a rewarded
// interstitial by itself, so identifiers, switches and scripted failures that concern those loads
// are set before start_caller. Loads, closes and rewards arrive with later steps, while a request
// appears in the call log at once. Since the log only grows, checks made in the middle of a test
// compare with a count taken just before.
constexpr const char* kInterFailed =
    "HandleInterstitialFailedToLoadinters admob event received with message: ";

class FirstNetworkTest : public AdsUiTest {
 protected:
  // The full-screen kinds get three identifiers each to walk through, while the rewarded video has
  // one. No banner identifiers are set.
  FirstNetworkTest() {
    set_ids(AdIDs::AdmobInter, AdIDs::AdmobInter2, AdIDs::AdmobInter3, "inter-");
    set_ids(AdIDs::AdmobInterReward, AdIDs::AdmobInterReward2, AdIDs::AdmobInterReward3, "ri-");
    AdIDs::AdmobVideo = std::optional<std::string>("video-1");
  }
};

TEST_F(FirstNetworkTest, ThreeInterstitialFailuresWalkTheIdentifiersAndLogOnce) {
  fail("inter-1");
  fail("inter-2");
  // The first failure ends the walk and the second meets the single request made after it. The
  // third request then succeeds.
  fail("inter-3", 2);
  Adscaller& caller = start_caller();
  step(4);
  EXPECT_EQ(calls("admob.interstitial.load inter-1"), 1);
  EXPECT_EQ(calls("admob.interstitial.load inter-2"), 1);
  EXPECT_EQ(calls("admob.interstitial.load inter-3"), 1);
  EXPECT_EQ(log.count(kInterFailed), 1);
  EXPECT_FALSE(caller.checkisinterstitial());

  // Given up: the next request stays on the third identifier until a load succeeds.
  caller.RequestInterstitial();
  step(2);
  EXPECT_EQ(calls("admob.interstitial.load inter-3"), 2);
  EXPECT_EQ(log.count(kInterFailed), 2);
  caller.RequestInterstitial();
  step(2);
  EXPECT_TRUE(caller.checkisinterstitial());
  caller.RequestInterstitial();
  // A successful load resets the walk, so this request is back at inter-1: one call from the start
  // and one from here. No step is needed, because the load call is recorded when it is made.
  EXPECT_EQ(calls("admob.interstitial.load inter-1"), 2);
}

TEST_F(FirstNetworkTest, AnOpeningInterstitialFetchesTheNextAndStaysReady) {
  Adscaller& caller = start_caller();
  step(2);
  ASSERT_TRUE(caller.checkisinterstitial());
  // Keeps the ad open, so the second load below must come from its opening and not from its close.
  fake->set_auto_close(false);
  caller.show_AdmobInsterstitial();
  step(2);
  EXPECT_EQ(log.count("HandleInterstitialOpened admob event received"), 1);
  EXPECT_EQ(calls("admob.interstitial.load inter-1"), 2);
  EXPECT_TRUE(caller.checkisinterstitial());
}

// The opening handler replaces the interstitial on show; its close is reported all the same.
TEST_F(FirstNetworkTest, EveryOpenedInterstitialReportsItsClose) {
  Adscaller& caller = start_caller();
  // From the second round on, the ad shown is one that was fetched while the previous one was
  // opening, so a close handler attached to the first ad alone would log once instead of three
  // times.
  for (int i = 0; i < 3; ++i) {
    step(2);
    ASSERT_TRUE(caller.checkisinterstitial());
    caller.show_AdmobInsterstitial();
    step(3);
  }
  EXPECT_EQ(log.count("HandleInterstitialOpened admob event received"), 3);
  EXPECT_EQ(log.count("HandleInterstitialClosed admob event received"), 3);
}

TEST_F(FirstNetworkTest, RewardedInterstitialFailuresEndWithTheNetworksMessage) {
  fail("ri-1");
  fail("ri-2");
  fail("ri-3");
  Adscaller& caller = start_caller();
  step(4);
  EXPECT_EQ(calls("admob.rewarded_interstitial.create"), 3);
  // The log text and the network's message are joined without a space; "no fill for ri-3" is the
  // text that fail() scripts, so the message comes from the last identifier.
  EXPECT_EQ(log.count("Failed to load RI withno fill for ri-3"), 1);
  EXPECT_FALSE(caller.checkisRewardinterstitial());
}

TEST_F(FirstNetworkTest, RewardedInterstitialPaysOnceAndLoadsTheNext) {
  Adscaller& caller = start_caller();
  step(2);
  ASSERT_TRUE(caller.checkisRewardinterstitial());
  int rewards = 0;
  MainAdsManagerController::videocomplete.ref().subscribe(
      [&rewards](const void*, const AdEventArgs*) { ++rewards; });
  caller.ShowRewardedInterstitialAd();
  // Showing uses the ad up at once. This is checked before any step, as the replacement is ready
  // again a few frames later.
  EXPECT_FALSE(caller.checkisRewardinterstitial());
  step(3);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(log.count("present reward admobintreward"), 1);
  EXPECT_EQ(calls("admob.rewarded_interstitial.create ri-1"), 2);
  EXPECT_TRUE(caller.checkisRewardinterstitial());
}

TEST_F(FirstNetworkTest, PausePlacementsRotateOverTheThreeLists) {
  // Each list names one network, so the network asked tells which list was walked.
  ReaderXMLController::add_adorderHandler(0, "unityad");
  ReaderXMLController::add_adorderHandler(1, "fb");
  ReaderXMLController::add_adorderHandler(2, "admob");
  Adscaller& caller = start_caller();
  step(2);
  const std::vector<std::string> expected = {"unityad.is_ready", "fb.interstitial.show",
                                             "admob.interstitial.show", "unityad.is_ready"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Each count is taken anew because unityad.is_ready is expected twice, in the first and the
    // fourth round.
    const int before = calls(expected[i]);
    caller.on_pause_AD();
    EXPECT_GT(calls(expected[i]), before) << "pause " << i;
    step(3);  // the shown ad closes and the next one loads
  }
  // Four pauses over three lists leave the count at 1: it wraps after the third list instead of
  // growing to 4.
  EXPECT_EQ(caller.pausecount, 1);

  AdIDs::checkFull_Pause = true;
  // Compares the whole call log, so a request to any network would be noticed. The count must stay
  // as well, or a switched-off pause would use up a turn of the rotation.
  const std::size_t before = fake->calls().size();
  caller.on_pause_AD();
  EXPECT_EQ(fake->calls().size(), before);
  EXPECT_EQ(caller.pausecount, 1);
}

TEST_F(FirstNetworkTest, HooksUseTheirListsAndSwitches) {
  ReaderXMLController::add_adorderHandler(0, "unityad");
  ReaderXMLController::add_adorderHandler(1, "fb");
  ReaderXMLController::add_adorderHandler(2, "admob");
  Adscaller& caller = start_caller();
  step(2);
  struct Case {
    void (Adscaller::*hook)();
    hs::RunValue<bool>* off;
    const char* asked;
  };
  // The level hook walks list 0, the success or fail hook list 1 and the exit hook list 2. As each
  // list names a different network, a hook that used the wrong list would ask the wrong one.
  const Case cases[] = {{&Adscaller::on_levelselection, &AdIDs::checkFull_LevelMain, "unityad.is_ready"},
                        {&Adscaller::on_fail_sucess_commercial_AD, &AdIDs::checkFull_SuccessFail,
                         "fb.interstitial.show"},
                        {&Adscaller::on_exit_AD, &AdIDs::checkFull_Exit, "admob.interstitial.show"}};
  for (const Case& c : cases) {
    int before = calls(c.asked);
    (caller.*c.hook)();
    EXPECT_GT(calls(c.asked), before) << c.asked;
    step(3);
    *c.off = true;
    // Taken again after the switch is set, since the first run of the hook has already added to
    // the count.
    before = calls(c.asked);
    (caller.*c.hook)();
    EXPECT_EQ(calls(c.asked), before) << c.asked << " switched off";
  }
}

TEST_F(FirstNetworkTest, OffAndroidTheHooksDoNothing) {
  ReaderXMLController::add_adorderHandler(0, "unityad");
  Adscaller& caller = start_caller();
  // Changed after the caller was built on Android, so the hooks must look at the platform when
  // they are called and not remember it from the start.
  hs::set_platform_kind(hs::PlatformKind::desktop);
  caller.on_levelselection();
  caller.on_pause_AD();
  EXPECT_EQ(calls("unityad.is_ready"), 0);
  EXPECT_EQ(caller.pausecount, 0);
}

TEST_F(FirstNetworkTest, WithAdsOffNothingIsRequestedAndEveryHookReturns) {
  AdIDs::Ads_Off = true;
  ReaderXMLController::add_adorderHandler(0, "unityad");
  Adscaller& caller = start_caller();
  step(3);
  caller.RequestInterstitial();
  caller.Request_RewardedInterstitial();
  caller.RequestVideo();
  caller.show_smartbanner();
  caller.request_admob_smartbanner();
  caller.request_admob_mediumrectangle();
  caller.on_levelselection();
  caller.on_fail_sucess_commercial_AD();
  caller.on_pause_AD();
  caller.on_exit_AD();
  step(2);
  // The third network's adapter does not consult the switch; its SDK loads on its own.
  for (const std::string& call : fake->calls())
    if (call.rfind("unityad.", 0) != 0) {
      // The first two networks may still be initialized with ads off, but no load, create or show
      // may follow from them.
      EXPECT_TRUE(call == "admob.initialize" || call == "fb.initialize") << call;
    }
  EXPECT_EQ(caller.pausecount, 0);
  EXPECT_TRUE(fake->banners().empty());
}

TEST_F(FirstNetworkTest, RewardedVideoLoadsOnlyWhenAskedAndReloadsAfterShowing) {
  Adscaller& caller = start_caller();
  step(2);
  // Unlike the interstitials, a rewarded video is not loaded at the start; it waits for
  // RequestVideo.
  EXPECT_EQ(calls("admob.rewarded.create"), 0);
  caller.RequestVideo();
  step(2);
  ASSERT_TRUE(caller.checkisvideo());
  int rewards = 0;
  MainAdsManagerController::videocomplete.ref().subscribe(
      [&rewards](const void*, const AdEventArgs*) { ++rewards; });
  caller.show_AdmobVideo();
  step(3);
  EXPECT_EQ(rewards, 1);
  // One create came from the request and one from the reload after showing, so the next video is
  // ready without asking again.
  EXPECT_EQ(calls("admob.rewarded.create video-1"), 2);
  EXPECT_TRUE(caller.checkisvideo());

  // With first-network ads off the request is dropped, and the count stays at 2.
  AdIDs::Check_AB = false;
  caller.RequestVideo();
  EXPECT_EQ(calls("admob.rewarded.create"), 2);
}

TEST_F(FirstNetworkTest, StoreLinksNameThisAppAndThePublisher) {
  hs::set_package_identifier("com.huntscope.game");
  AdIDs::Account_Name = std::string("Huntscope Games");
  Adscaller& caller = start_caller();
  caller.rateus_Link();
  caller.moreapps_Link();
  ASSERT_EQ(hs::opened_uris().size(), 2u);
  EXPECT_EQ(hs::opened_uris()[0].requested, "market://details?id=com.huntscope.game");
  // The publisher's name goes in as it stands, with its space unencoded, so this compares the text
  // that was requested.
  EXPECT_EQ(hs::opened_uris()[1].requested, "market://search?q=pub:Huntscope Games");
}

}  // namespace
}  // namespace adsui
