#pragma once
// The third network's adapter ("unityad"): it loads on its own, so the adapter only asks
// whether a placement is ready and shows it. Placements "video" (interstitial) and
// "rewardedVideo"; a finished rewarded video is reported to the placement manager.
#include "ads/config/AdNetworkAdapters.h"
#include "platform/core/run_state.h"

class UnityAdsEventHandler : public ThirdNetworkAds {
 public:
  static inline hs::RunValue<hs::Ref<UnityAdsEventHandler>> instance{
      hs::Ref<UnityAdsEventHandler>()};

  static constexpr const char* kInterstitialPlacement = "video";
  static constexpr const char* kRewardedPlacement = "rewardedVideo";

  void on_create() override;
  void on_start() override;

  bool is_interestitialAD_Available() override;
  bool is_VideoAD_Available() override;
  void show_Interst_Ad() override;
  void show_RewardVideo_Ad() override;
};
