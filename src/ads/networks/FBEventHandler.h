#pragma once
// The second network's interstitial and rewarded video, shown for the placement manager.
// The interstitial walks three identifiers on failed loads and loads its successor as soon
// as one closes; the rewarded video has one identifier and also loads its successor when one
// closes. A load in flight is never restarted, and a kind that failed for good is tried
// again after 2, 4, 8 … 64 s.
#include <memory>

#include "ads/config/AdNetworkAdapters.h"
#include "ads/networks/AdSteps.h"
#include "platform/ad_sdk/ad_sdk.h"
#include "platform/core/routine.h"
#include "platform/core/run_state.h"

class FBEventHandler : public SecondNetworkAds {
 public:
  static inline hs::RunValue<hs::Ref<FBEventHandler>> instance{hs::Ref<FBEventHandler>()};

  std::shared_ptr<hs::ads::SecondInterstitialAd> interstitialAd;
  std::shared_ptr<hs::ads::SecondRewardedVideoAd> rewardedVideoAd;

  void on_create() override;
  void on_start() override;
  void on_destroy() override;

  bool is_Available_Interest() override { return is_Available_Interest_; }
  void set_is_Available_Interest(bool v) { is_Available_Interest_ = v; }
  bool is_Available_RewardVideo() override { return is_Available_RewardVideo_; }
  void set_is_Available_RewardVideo(bool v) { is_Available_RewardVideo_ = v; }

  void LoadInterstitial() override;
  void ShowInterstitial() override;
  void LoadRewardedVideo() override;
  void ShowRewardedVideo() override;

  hs::Routine RetryInterstitial(float after);
  hs::Routine RetryRewardedVideo(float after);

 private:
  bool interstitial_loading_ = false;
  bool video_loading_ = false;
  ad_steps::RetryDelay interstitial_retry_, video_retry_;
  bool is_Available_Interest_ = false;
  bool is_Available_RewardVideo_ = false;
  bool firstIDcheck = false;
  bool secondIDcheck = false;
};
