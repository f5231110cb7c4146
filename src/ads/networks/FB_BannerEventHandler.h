#pragma once
// The second network's bottom banner, the game's preferred banner. A failed load tries the
// next of its three identifiers at once; after the third (or straight away when the network
// is switched off or has no first identifier) it hands over to the first network's top
// banner. When it loads it takes the first network's banner down.
//
// Log lines: "Ad viewbaner loaded.", "Ad viewbaver failed to load with error: " + the
// network's text, "AdViewTest was destroyed!".
#include <memory>

#include "ads/config/AdNetworkAdapters.h"
#include "platform/ad_sdk/ad_sdk.h"
#include "platform/core/run_state.h"

class FB_BannerEventHandler : public SecondNetworkBanner {
 public:
  static inline hs::RunValue<hs::Ref<FB_BannerEventHandler>> instance{
      hs::Ref<FB_BannerEventHandler>()};

  // The banner has loaded and is on screen.
  bool is_baner_on = false;
  // A new load may start. A load that replaces an earlier ad view clears it, so a banner on
  // screen is not reloaded until it is removed or a load fails.
  bool checking = false;
  std::shared_ptr<hs::ads::SecondAdView> adView;

  static constexpr float kBannerWidth = 320.0f;

  void on_create() override;
  void on_start() override;

  void load_Banner();
  void ondestroy_Banner() override;
  void on_failbanner();

 private:
  bool firstIDcheck = false;
  bool secondIDcheck = false;
  bool loading_ = false;  // a load is under way
};
