/*
 * Lets a test steer three ad networks and a banner and then compare the order of calls across them
 * in one log. Each object puts itself into its base class's instance in on_create, so code that
 * goes through instance reaches the fake only after that. The ready flags start as false and
 * change only when the test sets them; showing or loading an ad leaves them alone. Readiness
 * questions are answered but not logged.
 */
#pragma once
// Scripted network adapters for the placement manager: each says ready or not as the test
// sets it and writes every call into the test's event log.
#include "ads/config/AdNetworkAdapters.h"
#include "common/engine_fixture.h"

namespace adtest {

// Has three separate kinds of ad, each with its own flag, so a test can make one ready while the
// others make the caller move on.
struct FakeFirstNetwork : FirstNetworkAds {
  explicit FakeFirstNetwork(hs::testing::EventLog& log) : log(log) {}
  void on_create() override { instance = hs::Ref<FirstNetworkAds>(this); }
  bool checkisinterstitial() override { return interstitial_ready; }
  void show_AdmobInsterstitial() override { log.add("admob.show_interstitial"); }
  void RequestInterstitial() override { log.add("admob.request_interstitial"); }
  bool checkisvideo() override { return video_ready; }
  void show_AdmobVideo() override { log.add("admob.show_video"); }
  void RequestVideo() override { log.add("admob.request_video"); }
  bool checkisRewardinterstitial() override { return reward_interstitial_ready; }
  void ShowRewardedInterstitialAd() override { log.add("admob.show_reward_interstitial"); }
  void Request_RewardedInterstitial() override { log.add("admob.request_reward_interstitial"); }
  // The two hide calls write different entries, so a test can tell which one was made.
  void hide_smartbanner() override { log.add("admob.hide_smartbanner"); }
  void hide_admob_smartbanner() override { log.add("admob.hide_admob_smartbanner"); }

  // Held by reference: the log belongs to the test and must outlive the fake.
  hs::testing::EventLog& log;
  bool interstitial_ready = false;
  bool video_ready = false;
  bool reward_interstitial_ready = false;
};

struct FakeSecondNetwork : SecondNetworkAds {
  explicit FakeSecondNetwork(hs::testing::EventLog& log) : log(log) {}
  void on_create() override { instance = hs::Ref<SecondNetworkAds>(this); }
  bool is_Available_Interest() override { return interstitial_ready; }
  void ShowInterstitial() override { log.add("fb.show_interstitial"); }
  void LoadInterstitial() override { log.add("fb.load_interstitial"); }
  bool is_Available_RewardVideo() override { return video_ready; }
  void ShowRewardedVideo() override { log.add("fb.show_video"); }
  void LoadRewardedVideo() override { log.add("fb.load_video"); }

  hs::testing::EventLog& log;
  bool interstitial_ready = false;
  bool video_ready = false;
};

// Has no readiness flag; the log only shows that the banner was destroyed.
struct FakeSecondNetworkBanner : SecondNetworkBanner {
  explicit FakeSecondNetworkBanner(hs::testing::EventLog& log) : log(log) {}
  void on_create() override { instance = hs::Ref<SecondNetworkBanner>(this); }
  void ondestroy_Banner() override { log.add("fb.destroy_banner"); }
  hs::testing::EventLog& log;
};

// Overrides no load or request call, so unlike the other two networks it logs only shows.
struct FakeThirdNetwork : ThirdNetworkAds {
  explicit FakeThirdNetwork(hs::testing::EventLog& log) : log(log) {}
  void on_create() override { instance = hs::Ref<ThirdNetworkAds>(this); }
  bool is_interestitialAD_Available() override { return interstitial_ready; }
  void show_Interst_Ad() override { log.add("unityad.show_interstitial"); }
  bool is_VideoAD_Available() override { return video_ready; }
  void show_RewardVideo_Ad() override { log.add("unityad.show_video"); }

  hs::testing::EventLog& log;
  bool interstitial_ready = false;
  bool video_ready = false;
};

}  // namespace adtest
