#pragma once
// The placement manager: decides which network shows a full-screen ad. A placement names
// an order list; the manager walks its tokens and the first network with an ad ready shows
// it; a first- or second-network adapter that is not ready is asked to load one for next
// time. An interstitial walk that runs off its list falls back to the house interstitial.
// It also relays finished rewarded ads to the subscribers of `videocomplete`, applies the
// performance rules and hands out the frame-rate thresholds.
//
// The walks keep no state: every placement starts again at entry 0.
#include <cstdint>
#include <string>
#include <string_view>

#include "ads/config/RewardEvent.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/run_state.h"

class MainAdsManagerController : public hs::Component {
 public:
  static inline hs::RunValue<hs::Ref<MainAdsManagerController>> instance{
      hs::Ref<MainAdsManagerController>()};
  // A rewarded ad or rewarded interstitial was watched to the end.
  static inline hs::RunValue<RewardEvent> videocomplete{RewardEvent()};

  // The token being tried at the moment.
  std::string tempadorder_name;

  // The house full-screen ad, loaded over whatever runs.
  static constexpr std::string_view kHouseInterstitialScene = "FullScrenInstertitial";
  // Threshold used when an entry of the frame-rate list is missing or not a number.
  static constexpr std::int32_t kDefaultFps = 18;

  void on_create() override;

  void show_AD_Inster_NOW(std::int32_t AdOrder);
  // True when a network is showing a rewarded ad now.
  bool show_AD_Video();
  void give_Reward();
  void removeall_rewardevent();
  void Check_AD_performance(std::int32_t index);
  std::int32_t get_FPSValue(std::int32_t index);

  // The token at entry `number` of list `order`, or "null" when there is none.
  static std::string get_NetworkName(std::int32_t order, std::int32_t number);

  bool show_AD_NetworkInster(const std::string& token);
  bool show_AD_NetworkVideo(const std::string& token);
  bool show_Admob_Inster();
  bool show_Admob_Video();
  bool show_Admob_RewardInster();
  bool show_FB_Inster();
  bool show_FB_Video();
  bool show_Unity_Inster();
  bool show_Unity_Video();
  bool show_My_Inster();
  bool show_IrnS_Inster() { return false; }
  bool show_Irns_Video() { return false; }
  bool show_Applovin_Inster() { return false; }
  bool show_Applovin_Video() { return false; }
  void totalAddnetwork_traverse();
  void last_insterAd() { totalAddnetwork_traverse(); }

 private:
  bool house_interstitial_ready() const;
  void show_house_interstitial();
};

// Parses a 32-bit decimal integer: blanks around it and a leading sign are allowed.
bool parse_int32(std::string_view text, std::int32_t& out);
