// The first network's full-screen ads, the placement hooks and the store links. Its banner
// and rectangle are in Adscaller_banners.cpp.
#include "ads/networks/Adscaller.h"

#include "ads/config/AdIDs.h"
#include "ads/config/MainAdsManagerController.h"
#include "ads/networks/AdSteps.h"
#include "platform/services/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

using ad_steps::guarded;
using ad_steps::need;
using ad_steps::next_unit_step;
using ad_steps::pick_unit;
using ad_steps::report_reward;

// --- Life cycle -------------------------------------------------------------------------------

void Adscaller::on_create() {
  // The same object is registered twice, under its own type and under its base type, so code that
  // knows only FirstNetworkAds reaches it too.
  instance = hs::Ref<Adscaller>(this);
  FirstNetworkAds::instance = hs::Ref<FirstNetworkAds>(this);
  engine().keep_across_loads(object());
  hs::ads::first_network().initialize([] {});
}

void Adscaller::on_start() {
  // Every kind listed here starts as not ready and with its first identifier. This comes before
  // the ads-off test, so the flags are cleared even when nothing is requested.
  checkisbanner_ = checkisrectangle_ = checkisinterstitial_ = checkisRewardinterstitial_ = false;
  firstIDcheckinst = secondIDcheckinst = false;
  firstIDcheck_rewardinst = secondIDcheck_rewardinst = false;
  firstIDcheckban = secondIDcheckban = false;
  firstIDcheckbanrec = secondIDcheckbanrec = false;
  if (AdIDs::Ads_Off) return;
  // The banner step has its own guard, so an exception there does not keep the two full-screen
  // requests below from being made.
  startupadscaller();
  RequestInterstitial();
  Request_RewardedInterstitial();
  // The rewarded video waits until a rewarded placement first asks for one.
}

void Adscaller::startupadscaller() {
  guarded([&] {
    if (hs::is_android()) show_smartbanner();
  });
}

// --- Interstitial -----------------------------------------------------------------------------

void Adscaller::RequestInterstitial() {
  if (AdIDs::Ads_Off) return;
  // A load in flight is kept: placements closer together than the network's fill time would
  // otherwise never see an ad.
  if (interstitial_loading_) return;
  // The old object is released before the reference to it is overwritten.
  if (const auto& old = interstitial.get()) old->destroy();
  // The new object is not loaded yet: until it is, placements walk on to the next network.
  checkisinterstitial_ = false;
  const AdIdSlot& unit = pick_unit(firstIDcheckinst, secondIDcheckinst, AdIDs::AdmobInter,
                                   AdIDs::AdmobInter2, AdIDs::AdmobInter3);
  std::shared_ptr<hs::ads::FirstInterstitialAd> ad =
      hs::ads::first_network().create_interstitial(AdIDs::text(unit));
  interstitial = ad;
  if (!ad) return;
  // Set before load(), so a callback that comes at once clears the flag and is not overwritten
  // afterwards.
  interstitial_loading_ = true;
  // The callbacks hold a reference that can turn null instead of a bare pointer, because the ad
  // may report after this component is gone. Each of them tests it before touching a member.
  const hs::Ref<Adscaller> self(this);
  ad->loaded += [self] {
    Adscaller* s = self.get();
    if (!s) return;
    s->interstitial_loading_ = false;
    s->firstIDcheckinst = s->secondIDcheckinst = false;
    s->checkisinterstitial_ = true;
    s->interstitial_retry_.reset();
    hs::log_info("HandleInterstitialLoaded admob event received.");
  };
  ad->failed_to_load += [self](const hs::ads::AdError&) {
    if (Adscaller* s = self.get()) {
      // Must be cleared before the failure handler runs: that handler may call
      // RequestInterstitial, which returns at once while a load counts as under way.
      s->interstitial_loading_ = false;
      s->on_interstitial_failed();
    }
  };
  ad->opening += [self] {
    // The next interstitial is fetched while this one shows.
    if (Adscaller* s = self.get()) s->RequestInterstitial();
    hs::log_info("HandleInterstitialOpened admob event received");
  };
  ad->closed += [] { hs::log_info("HandleInterstitialClosed admob event received"); };
  ad->load();
}

// The first failure moves on to the second identifier and the second failure to the third, both
// without a wait. The third failure schedules a delayed retry. The step flags stay set then, so
// the retry asks for the third identifier again, and only a successful load goes back to the
// first.
void Adscaller::on_interstitial_failed() {
  checkisinterstitial_ = false;
  if (next_unit_step(firstIDcheckinst, secondIDcheckinst)) {
    RequestInterstitial();
    return;
  }
  hs::log_info("HandleInterstitialFailedToLoadinters admob event received with message: ");
  // The text must match the routine's name, or several retries could wait side by side. next() is
  // called only when a retry really starts, so a skipped one does not lengthen the delay: 2 s,
  // then 4 s, then 8 s.
  if (!is_routine_running("RetryInterstitial"))
    HS_START_ROUTINE(RetryInterstitial, interstitial_retry_.next());
}

hs::Routine Adscaller::RetryInterstitial(float after) {
  co_await hs::wait_real_seconds(after);
  // Another request may have brought an ad during the wait, and requesting again would destroy it.
  if (!checkisinterstitial_) RequestInterstitial();
}

void Adscaller::show_AdmobInsterstitial() {
  // The ready flag is not consulted here; before the first request there is no object and nothing
  // happens.
  if (const auto& ad = interstitial.get()) ad->show();
}

// --- Rewarded interstitial --------------------------------------------------------------------

void Adscaller::Request_RewardedInterstitial() {
  if (AdIDs::Ads_Off) return;
  if (rewarded_interstitial_loading_) return;  // kept, as for the interstitial
  // Unlike the interstitial, the ad object arrives with the load callback, so the member stays
  // empty from here until a load succeeds.
  if (rewardedInterstitialAd) {
    rewardedInterstitialAd->destroy();
    rewardedInterstitialAd.reset();
  }
  const AdIdSlot& unit =
      pick_unit(firstIDcheck_rewardinst, secondIDcheck_rewardinst, AdIDs::AdmobInterReward,
                AdIDs::AdmobInterReward2, AdIDs::AdmobInterReward3);
  const hs::Ref<Adscaller> self(this);
  // Set before the call for the same reason as interstitial_loading_: the answer may come before
  // the call returns.
  rewarded_interstitial_loading_ = true;
  hs::ads::first_network().load_rewarded_interstitial(
      AdIDs::text(unit), {},
      [self](std::shared_ptr<hs::ads::FirstRewardedInterstitialAd> ad,
             const hs::ads::AdError* error) {
        Adscaller* s = self.get();
        if (!s) return;
        // Cleared ahead of both handlers, since the failure handler may request the next
        // identifier straight away.
        s->rewarded_interstitial_loading_ = false;
        if (ad)
          s->on_rewarded_interstitial_loaded(std::move(ad));
        else
          s->on_rewarded_interstitial_failed(error ? *error : hs::ads::AdError{});
      });
}

void Adscaller::on_rewarded_interstitial_loaded(
    std::shared_ptr<hs::ads::FirstRewardedInterstitialAd> ad) {
  // Success returns to the first identifier and to the shortest retry delay.
  firstIDcheck_rewardinst = secondIDcheck_rewardinst = false;
  rewarded_interstitial_retry_.reset();
  rewardedInterstitialAd = ad;
  checkisRewardinterstitial_ = true;
  const hs::Ref<Adscaller> self(this);
  ad->failed_to_present += [self](const hs::ads::AdError&) {
    if (Adscaller* s = self.get()) s->checkisRewardinterstitial_ = false;
    hs::log_info("Rewarded interstitial ad has failed to present.");
  };
}

void Adscaller::on_rewarded_interstitial_failed(const hs::ads::AdError& error) {
  checkisRewardinterstitial_ = false;
  // The same three steps as for the interstitial, with flags and a delay of their own, so failures
  // of one kind do not push the other on.
  if (next_unit_step(firstIDcheck_rewardinst, secondIDcheck_rewardinst)) {
    Request_RewardedInterstitial();
    return;
  }
  hs::log_info("Failed to load RI with" + error.get_message());
  if (!is_routine_running("RetryRewardedInterstitial"))
    HS_START_ROUTINE(RetryRewardedInterstitial, rewarded_interstitial_retry_.next());
}

hs::Routine Adscaller::RetryRewardedInterstitial(float after) {
  co_await hs::wait_real_seconds(after);
  if (!checkisRewardinterstitial_) Request_RewardedInterstitial();
}

void Adscaller::ShowRewardedInterstitialAd() {
  if (!rewardedInterstitialAd) return;
  const hs::Ref<Adscaller> self(this);
  rewardedInterstitialAd->show([self](const hs::ads::Reward&) {
    hs::log_info("present reward admobintreward");
    // The reward is reported before the component is looked up, so it is paid even if this object
    // has gone. Only the follow-up request needs the object.
    report_reward();
    if (Adscaller* s = self.get()) s->Request_RewardedInterstitial();
  });
  // An ad handed over for showing is used up, so placements must not count on it any longer.
  checkisRewardinterstitial_ = false;
}

// --- Rewarded video ---------------------------------------------------------------------------

void Adscaller::RequestVideo() {
  // The video depends on Check_AB as well, which the two interstitial kinds do not test. It has a
  // single identifier, so a failure leads straight to the delayed retry.
  if (AdIDs::Ads_Off || !AdIDs::Check_AB) return;
  if (video_loading_) return;  // kept, as for the interstitial
  // The object it replaces is released through the network, not just dropped.
  if (const auto& old = rewardedvideo.get()) old->destroy();
  checkisvideo_ = false;
  std::shared_ptr<hs::ads::FirstRewardedAd> ad =
      hs::ads::first_network().create_rewarded(AdIDs::text(AdIDs::AdmobVideo));
  rewardedvideo = ad;
  if (!ad) return;
  video_loading_ = true;
  const hs::Ref<Adscaller> self(this);
  ad->loaded += [self] {
    if (Adscaller* s = self.get()) {
      s->video_loading_ = false;
      s->checkisvideo_ = true;
      s->video_retry_.reset();
    }
    hs::log_info("HandleVideoLoaded admob event received.");
  };
  ad->failed_to_load += [self](const hs::ads::AdError&) {
    if (Adscaller* s = self.get()) {
      s->video_loading_ = false;
      s->checkisvideo_ = false;
      // The routine is started through s because the lambda captures only the reference, not this.
      // The name given here must be the one tested, so that a single retry waits at a time.
      if (!s->is_routine_running("RetryVideo"))
        s->start_routine("RetryVideo", s->RetryVideo(s->video_retry_.next()));
    }
    hs::log_info("HandleVideoFailedToLoadvideo admob event received with message: ");
  };
  ad->opening += [self] {
    // A video on show is used: placements meanwhile walk on.
    if (Adscaller* s = self.get()) s->checkisvideo_ = false;
    hs::log_info("HandleVideoOpened admob event received");
  };
  // The handler is stored in the ad itself, so a shared pointer captured there would keep the ad
  // alive for good.
  const std::weak_ptr<hs::ads::FirstRewardedAd> weak_ad = ad;
  ad->closed += [self, weak_ad] {
    hs::log_info("HandleVideoClosed admob event received");
    // A shown video cannot be shown again: the next one is fetched, unless a placement
    // already replaced it while it was on show.
    Adscaller* s = self.get();
    // If a newer ad has taken the slot, the pointers differ, and its ready flag and its load are
    // left alone.
    if (s && rewardedvideo.get() == weak_ad.lock()) {
      s->checkisvideo_ = false;
      s->RequestVideo();
    }
  };
  ad->user_earned_reward += [](const hs::ads::Reward&) { report_reward(); };
  ad->load();
}

hs::Routine Adscaller::RetryVideo(float after) {
  co_await hs::wait_real_seconds(after);
  // A video that became ready during the wait is kept; a load still under way is left alone by
  // RequestVideo itself.
  if (!checkisvideo_) RequestVideo();
}

void Adscaller::show_AdmobVideo() {
  if (const auto& ad = rewardedvideo.get()) ad->show();
}

// --- Placement hooks --------------------------------------------------------------------------

void Adscaller::placement(bool switched_off, std::int32_t order) {
  // The checkFull flags passed in here mean "switched off": true suppresses the placement.
  if (switched_off || AdIDs::Ads_Off) return;
  guarded([&] {
    if (!hs::is_android()) return;
    // With no placement manager alive, need throws, and the guard turns that into a log line, so
    // the game goes on without an ad.
    need(MainAdsManagerController::instance, "placement manager").show_AD_Inster_NOW(order);
  });
}

void Adscaller::on_levelselection() {
  placement(AdIDs::checkFull_LevelMain, kStartOrder);
}

void Adscaller::on_fail_sucess_commercial_AD() {
  placement(AdIDs::checkFull_SuccessFail, kGameplayOrder);
}

void Adscaller::on_exit_AD() {
  placement(AdIDs::checkFull_Exit, kExitOrder);
}

void Adscaller::on_pause_AD() {
  if (AdIDs::checkFull_Pause || AdIDs::Ads_Off) return;
  // A count outside 0 to 2 shows no ad and is left as it is.
  if (pausecount < 0 || pausecount > 2) return;
  bool called = false;
  guarded([&] {
    if (!hs::is_android()) return;
    need(MainAdsManagerController::instance, "placement manager").show_AD_Inster_NOW(pausecount);
    called = true;
  });
  // The order moves on 0, 1, 2 and back to 0, but only after the manager's call has returned. If
  // the call throws, or the platform is not Android, the next pause uses the same order again.
  if (called) pausecount = (pausecount + 1) % 3;
}

// --- Store links ------------------------------------------------------------------------------

void Adscaller::rateus_Link() {
  hs::open_uri("market://details?id=" + hs::package_identifier());
}

void Adscaller::moreapps_Link() {
  hs::open_uri("market://search?q=pub:" + AdIDs::Account_Name.get());
}
