/*
 * Connects the third ad network to the game by starting its SDK with the configured game id and
 * showing its two placements on request. The id is checked at the start and again on every frame,
 * because the configuration can supply or change it later. Each show method first asks whether its
 * placement is ready, then hands over to show_placement, whose callback logs the outcome and
 * reports a reward for a finished rewarded video.
 */
#include "ads/networks/UnityAdsEventHandler.h"

#include "ads/config/AdIDs.h"
#include "ads/config/MainAdsManagerController.h"
#include "ads/networks/AdSteps.h"
#include "platform/ad_sdk/ad_sdk.h"
#include "platform/services/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

void UnityAdsEventHandler::on_create() {
  instance = hs::Ref<UnityAdsEventHandler>(this);
  // Also registered under the base type, so code that knows only ThirdNetworkAds reaches this same
  // object.
  ThirdNetworkAds::instance = hs::Ref<ThirdNetworkAds>(this);
  engine().keep_across_loads(object());
}

void UnityAdsEventHandler::on_start() {
  initialise_with_current_game_id();
}

void UnityAdsEventHandler::on_frame() {
  initialise_with_current_game_id();
}

void UnityAdsEventHandler::initialise_with_current_game_id() {
  if (!hs::is_android()) return;
  // An empty id would leave the network dead for the run; the configuration fills it later.
  const std::string game_id = AdIDs::text(AdIDs::UnityId);
  // Makes the call on every frame cheap. With the ids "", "A", "A", "B" on successive frames, the
  // SDK is initialised on the second and the fourth.
  if (game_id.empty() || game_id == initialised_game_id_) return;
  // Remembered before the attempt, so an unsupported device or a failing call is not tried again
  // on every frame with the same id.
  initialised_game_id_ = game_id;
  ad_steps::guarded([&] {
    hs::ads::ThirdNetworkSdk& sdk = hs::ads::third_network();
    if (sdk.is_supported()) sdk.initialize(game_id, /*test_mode=*/true);
  });
}

bool UnityAdsEventHandler::is_interestitialAD_Available() {
  return hs::ads::third_network().is_ready(kInterstitialPlacement);
}

bool UnityAdsEventHandler::is_VideoAD_Available() {
  return hs::ads::third_network().is_ready(kRewardedPlacement);
}

namespace {

// Shows a placement that is ready; its result is logged with the texts given, and a finished
// rewarded placement is paid.
void show_placement(const char* placement, const char* failed, const char* skipped,
                    const char* finished, bool rewarded) {
  hs::ads::ShowOptions options;
  // The result arrives after this function may have returned, so the arguments are captured by
  // value. The texts are kept as bare pointers and must outlive the show, as string literals do.
  options.result_callback = [=](hs::ads::ShowResult result) {
    switch (result) {
      case hs::ads::ShowResult::failed:
        hs::log_info(failed);
        break;
      case hs::ads::ShowResult::skipped:
        hs::log_info(skipped);
        break;
      case hs::ads::ShowResult::finished:
        hs::log_info(finished);
        if (rewarded) ad_steps::report_reward();
        break;
    }
  };
  hs::ads::third_network().show(placement, std::move(options));
}

}  // namespace

void UnityAdsEventHandler::show_Interst_Ad() {
  if (!is_interestitialAD_Available()) return;
  show_placement(kInterstitialPlacement, "Ad unityInterstFailed", "Ad unityInterstSkipped",
                 "Ad unityInterstFinished", false);
}

void UnityAdsEventHandler::show_RewardVideo_Ad() {
  if (!is_VideoAD_Available()) return;
  show_placement(kRewardedPlacement, "Ad VideoFailed", "Ad VideoSkipped", "Ad VideoFinished",
                 true);
}
