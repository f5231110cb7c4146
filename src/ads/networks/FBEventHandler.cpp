/*
 * Loads and shows the second network's interstitial and rewarded video, holding one current object
 * of each kind. A load creates the object, attaches its handlers and starts it; the handlers then
 * keep the loading and availability flags that the load and show calls test. Closing an ad loads
 * the next one, while a failure leads to another identifier or a timed retry. Handlers reach this
 * object through a Ref, so an event that arrives after its destruction only writes its log line.
 */
#include "ads/networks/FBEventHandler.h"

#include "ads/config/AdIDs.h"
#include "ads/config/MainAdsManagerController.h"
#include "ads/networks/AdSteps.h"
#include "platform/services/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

using ad_steps::report_reward;

// Registers the object twice, under its own type and under the SecondNetworkAds base, so code that
// knows just the base can reach it. It is kept across scene loads, so pending loads and retry
// timers do not end with a scene.
void FBEventHandler::on_create() {
  instance = hs::Ref<FBEventHandler>(this);
  SecondNetworkAds::instance = hs::Ref<SecondNetworkAds>(this);
  engine().keep_across_loads(object());
}

void FBEventHandler::on_start() {
  is_Available_Interest_ = false;
  is_Available_RewardVideo_ = false;
  // Returning here means that no interstitial is loaded at start, and so no chain of retries
  // begins either.
  if (AdIDs::Ads_Off) return;
  // The rewarded video waits until a rewarded placement first asks for one.
  ad_steps::guarded([&] {
    if (hs::is_android()) LoadInterstitial();
  });
}

// Either object may be null here, for instance when ads were off or no rewarded video was ever
// asked for.
void FBEventHandler::on_destroy() {
  if (interstitialAd) interstitialAd->dispose();
  if (rewardedVideoAd) rewardedVideoAd->dispose();
  hs::log_info("InterstitialAdTest was destroyed!");
}

// --- Interstitial -----------------------------------------------------------------------------

void FBEventHandler::LoadInterstitial() {
  if (interstitial_loading_) return;  // a load in flight is kept
  // The previous object is disposed before its replacement is made, so an ad that was ready but
  // not shown is given up by calling this.
  if (interstitialAd) interstitialAd->dispose();
  is_Available_Interest_ = false;
  const AdIdSlot& unit = ad_steps::pick_unit(firstIDcheck, secondIDcheck, AdIDs::FB_InterId,
                                             AdIDs::FB_2InterId, AdIDs::FB_3InterId);
  std::shared_ptr<hs::ads::SecondInterstitialAd> ad =
      hs::ads::second_network().create_interstitial(AdIDs::text(unit));
  interstitialAd = ad;
  // interstitial_loading_ is still false at this point, so a later call can try again.
  if (!ad) return;
  interstitial_loading_ = true;
  ad->register_owner(object().name());
  const hs::Ref<FBEventHandler> self(this);
  // The close handler is stored in the ad itself. A shared pointer captured there would make the
  // ad keep itself alive, so it holds a weak one.
  const std::weak_ptr<hs::ads::SecondInterstitialAd> weak_ad = ad;
  ad->did_load += [self] {
    hs::log_info("Interstitial ad fb loaded.");
    if (FBEventHandler* s = self.get()) {
      s->interstitial_loading_ = false;
      s->is_Available_Interest_ = true;
      s->firstIDcheck = s->secondIDcheck = false;
      s->interstitial_retry_.reset();
    }
  };
  ad->did_fail += [self](const std::string& error) {
    hs::log_info("Interstitial ad fb failed to load with error: " + error);
    FBEventHandler* s = self.get();
    if (!s) return;
    // This has to be cleared before LoadInterstitial() is called below, since that returns at once
    // while a load is marked as running.
    s->interstitial_loading_ = false;
    s->is_Available_Interest_ = false;
    // Failures on the first and second identifiers lead straight to another load; the third leads
    // to the timer. A successful load resets both flags, so the next round begins with the first
    // identifier.
    if (ad_steps::next_unit_step(s->firstIDcheck, s->secondIDcheck)) {
      s->LoadInterstitial();
    } else if (!s->is_routine_running("RetryInterstitial")) {
      s->start_routine("RetryInterstitial", s->RetryInterstitial(s->interstitial_retry_.next()));
    }
  };
  ad->will_log_impression += [] { hs::log_info("Interstitial ad fb logged impression."); };
  ad->did_click += [] { hs::log_info("Interstitial ad fb clicked."); };
  ad->did_close += [self, weak_ad] {
    hs::log_info("Interstitial ad did close.");
    FBEventHandler* s = self.get();
    // A placement may have replaced it while it was up; that one is left to load.
    if (!s || !s->interstitialAd || s->interstitialAd != weak_ad.lock()) return;
    s->interstitialAd->dispose();
    s->LoadInterstitial();
  };
  ad->load();
}

hs::Routine FBEventHandler::RetryInterstitial(float after) {
  co_await hs::wait_real_seconds(after);
  // An ad that became ready during the wait is kept: loading now would dispose of it.
  if (!is_Available_Interest_) LoadInterstitial();
}

void FBEventHandler::ShowInterstitial() {
  if (!is_Available_Interest_ || !interstitialAd) return;
  interstitialAd->show();
  // Cleared as soon as the ad is shown, so it cannot be offered twice. The successor is loaded by
  // the did_close handler.
  is_Available_Interest_ = false;
}

// --- Rewarded video ---------------------------------------------------------------------------

void FBEventHandler::LoadRewardedVideo() {
  if (video_loading_) return;  // a load in flight is kept
  if (rewardedVideoAd) rewardedVideoAd->dispose();
  is_Available_RewardVideo_ = false;
  std::shared_ptr<hs::ads::SecondRewardedVideoAd> ad =
      hs::ads::second_network().create_rewarded_video(AdIDs::text(AdIDs::FB_VideoId));
  rewardedVideoAd = ad;
  if (!ad) return;
  // Set before load() and cleared by did_load or did_fail, which lets the check at the top turn
  // away a second request in between.
  video_loading_ = true;
  ad->register_owner(object().name());
  const hs::Ref<FBEventHandler> self(this);
  const std::weak_ptr<hs::ads::SecondRewardedVideoAd> weak_ad = ad;
  ad->did_load += [self] {
    hs::log_info("RewardedVideo ad loaded.");
    if (FBEventHandler* s = self.get()) {
      s->video_loading_ = false;
      s->is_Available_RewardVideo_ = true;
      s->video_retry_.reset();
    }
  };
  ad->did_fail += [self](const std::string& error) {
    hs::log_info("RewardedVideo ad failed to load with error: " + error);
    FBEventHandler* s = self.get();
    if (!s) return;
    s->video_loading_ = false;
    s->is_Available_RewardVideo_ = false;
    // With a single identifier there is nothing else to try, so each failure goes to the timer,
    // unless one is already waiting.
    if (!s->is_routine_running("RetryRewardedVideo"))
      s->start_routine("RetryRewardedVideo", s->RetryRewardedVideo(s->video_retry_.next()));
  };
  ad->will_log_impression += [] { hs::log_info("RewardedVideo ad logged impression."); };
  ad->did_click += [] { hs::log_info("RewardedVideo ad clicked."); };
  // Both reports pay; the reward subscriber leaves after the first, so a viewing pays once.
  ad->did_succeed += [] {
    hs::log_info("Rewarded video ad validated by server");
    report_reward();
  };
  ad->complete += [] {
    hs::log_info("Rewarded video ad Completed by server");
    report_reward();
  };
  ad->did_close += [self, weak_ad] {
    hs::log_info("Rewarded video ad did close.");
    FBEventHandler* s = self.get();
    // Only the current video may trigger the reload; a late close from a replaced one is ignored.
    // The null test matters too, because an expired weak pointer would compare equal to an empty
    // rewardedVideoAd.
    if (!s || !s->rewardedVideoAd || s->rewardedVideoAd != weak_ad.lock()) return;
    s->rewardedVideoAd->dispose();
    s->is_Available_RewardVideo_ = false;
    s->LoadRewardedVideo();
  };
  ad->load();
}

hs::Routine FBEventHandler::RetryRewardedVideo(float after) {
  co_await hs::wait_real_seconds(after);
  // Skipped when a video is ready by now, since loading would dispose of it.
  if (!is_Available_RewardVideo_) LoadRewardedVideo();
}

void FBEventHandler::ShowRewardedVideo() {
  // A video on show is used: placements meanwhile walk on to the next network.
  if (is_Available_RewardVideo_ && rewardedVideoAd && rewardedVideoAd->show())
    is_Available_RewardVideo_ = false;
}
