#pragma once
// What the placement manager asks of each network's adapter. The adapters on the ad caller
// object derive from these and register themselves as `instance` when they are created; the
// manager only ever reaches them through these references, so a missing adapter reads as
// null instead of a dangling pointer.
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/run_state.h"

// The first network: interstitials, rewarded videos, rewarded interstitials and banners.
class FirstNetworkAds : public hs::Component {
 public:
  static inline hs::RunValue<hs::Ref<FirstNetworkAds>> instance{hs::Ref<FirstNetworkAds>()};

  virtual bool checkisinterstitial() = 0;
  virtual void show_AdmobInsterstitial() = 0;
  virtual void RequestInterstitial() = 0;
  virtual bool checkisvideo() = 0;
  virtual void show_AdmobVideo() = 0;
  virtual void RequestVideo() = 0;
  virtual bool checkisRewardinterstitial() = 0;
  virtual void ShowRewardedInterstitialAd() = 0;
  virtual void Request_RewardedInterstitial() = 0;
  // Takes every banner and rectangle of the first network off the screen.
  virtual void hide_smartbanner() = 0;
  virtual void hide_admob_smartbanner() = 0;
};

// The second network's interstitial and rewarded video.
class SecondNetworkAds : public hs::Component {
 public:
  static inline hs::RunValue<hs::Ref<SecondNetworkAds>> instance{hs::Ref<SecondNetworkAds>()};

  virtual bool is_Available_Interest() = 0;
  virtual void ShowInterstitial() = 0;
  virtual void LoadInterstitial() = 0;
  virtual bool is_Available_RewardVideo() = 0;
  virtual void ShowRewardedVideo() = 0;
  virtual void LoadRewardedVideo() = 0;
};

// The second network's bottom banner.
class SecondNetworkBanner : public hs::Component {
 public:
  static inline hs::RunValue<hs::Ref<SecondNetworkBanner>> instance{hs::Ref<SecondNetworkBanner>()};

  virtual void ondestroy_Banner() = 0;
};

// The third network loads on its own; it is only asked whether an ad is ready.
class ThirdNetworkAds : public hs::Component {
 public:
  static inline hs::RunValue<hs::Ref<ThirdNetworkAds>> instance{hs::Ref<ThirdNetworkAds>()};

  virtual bool is_interestitialAD_Available() = 0;
  virtual void show_Interst_Ad() = 0;
  virtual bool is_VideoAD_Available() = 0;
  virtual void show_RewardVideo_Ad() = 0;
};
