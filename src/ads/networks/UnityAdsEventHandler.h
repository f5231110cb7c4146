#pragma once
// The third network's adapter ("unityad"): it loads on its own, so the adapter only asks
// whether a placement is ready and shows it. Placements "video" (interstitial) and
// "rewardedVideo"; a finished rewarded video is reported to the placement manager.
//
// The adapter may start before the configuration has given a game id (a player who opens
// the mission list at once), so it initialises the network with the first game id that is
// not empty, and again whenever a later configuration file changes it.
#include <string>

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
  void on_frame() override;

  bool is_interestitialAD_Available() override;
  bool is_VideoAD_Available() override;
  void show_Interst_Ad() override;
  void show_RewardVideo_Ad() override;

  // The game id the network was last initialised with (empty: not yet).
  const std::string& initialised_game_id() const { return initialised_game_id_; }

 private:
  void initialise_with_current_game_id();

  std::string initialised_game_id_;
};
