#pragma once
// The first network's adapter ("admob"): interstitial, rewarded video and rewarded
// interstitial with their three-identifier fallback, the top banner and the top-right
// medium rectangle, the placement hooks the panel triggers call, and the store links.
//
// The adapter never chooses a network: a hook names an order list and the placement manager
// walks it, calling back through the readiness flags and the request and show operations.
// Banners are settled with the second network: show_smartbanner() asks for its bottom banner
// first, and only when that one has failed with all three identifiers does it hand over to
// request_admob_smartbanner() here.
//
// Log lines: "HandleInterstitialLoaded admob event received." and the other event lines
// below, "present reward admobintreward", "Failed to load RI with" + the network's message,
// and "ex-" (or "ëx-" when showing the rectangle) + the error text of a failed step.
#include <cstdint>
#include <memory>

#include "ads/config/AdNetworkAdapters.h"
#include "ads/networks/AdSteps.h"
#include "platform/ad_sdk/ad_sdk.h"
#include "platform/core/routine.h"
#include "platform/core/run_state.h"

class Adscaller : public FirstNetworkAds {
 public:
  // The single adapter of the run; set when created, never cleared.
  static inline hs::RunValue<hs::Ref<Adscaller>> instance{hs::Ref<Adscaller>()};
  // The current ad objects of each kind (loaded, loading or already shown).
  static inline hs::RunValue<std::shared_ptr<hs::ads::FirstInterstitialAd>> interstitial{nullptr};
  static inline hs::RunValue<std::shared_ptr<hs::ads::FirstRewardedAd>> rewardedvideo{nullptr};
  static inline hs::RunValue<std::shared_ptr<hs::ads::FirstBannerView>> bannerView{nullptr};
  static inline hs::RunValue<std::shared_ptr<hs::ads::FirstBannerView>> bannerRec{nullptr};

  // The last rewarded interstitial that finished loading.
  std::shared_ptr<hs::ads::FirstRewardedInterstitialAd> rewardedInterstitialAd;
  // Rotation of the pause placement over order lists 0, 1 and 2; starts at 0 every run.
  std::int32_t pausecount = 0;

  void on_create() override;
  void on_start() override;

  // --- Readiness flags (read and written by the placement manager)
  bool checkisbanner() const { return checkisbanner_; }
  void set_checkisbanner(bool v) { checkisbanner_ = v; }
  bool checkisrectangle() const { return checkisrectangle_; }
  void set_checkisrectangle(bool v) { checkisrectangle_ = v; }
  // Ready for the placement manager means the current object is loaded now: right after a
  // show, or while a successor loads, placements walk on to the next network.
  bool checkisinterstitial() override {
    return checkisinterstitial_ && interstitial.get() && interstitial.get()->is_loaded();
  }
  void set_checkisinterstitial(bool v) { checkisinterstitial_ = v; }
  bool checkisRewardinterstitial() override { return checkisRewardinterstitial_; }
  void set_checkisRewardinterstitial(bool v) { checkisRewardinterstitial_ = v; }
  bool checkisvideo() override {
    return checkisvideo_ && rewardedvideo.get() && rewardedvideo.get()->is_loaded();
  }
  void set_checkisvideo(bool v) { checkisvideo_ = v; }

  // --- Full-screen ads
  void startupadscaller();
  void RequestInterstitial() override;
  void show_AdmobInsterstitial() override;
  void Request_RewardedInterstitial() override;
  void ShowRewardedInterstitialAd() override;
  void RequestVideo() override;
  void show_AdmobVideo() override;

  // --- Placement hooks
  void on_levelselection();
  void on_fail_sucess_commercial_AD();
  void on_pause_AD();
  void on_exit_AD();

  // --- Store links
  void rateus_Link();
  void moreapps_Link();

  // --- Banners and rectangles
  void show_smartbanner();
  void hide_smartbanner() override;
  void request_admob_smartbanner();
  void show_admob_smartbanner();
  void hide_admob_smartbanner() override;
  void hide_allbanner();
  void request_admob_mediumrectangle();
  void show_admob_mediumrectangle();
  void hide_admob_mediumrectangle();

  // Retries after a kind has failed with all of its identifiers (real seconds, see RetryDelay).
  hs::Routine RetryInterstitial(float after);
  hs::Routine RetryRewardedInterstitial(float after);
  hs::Routine RetryVideo(float after);
  hs::Routine RetryBanner(float after);

  // Order lists of the placements.
  static constexpr std::int32_t kStartOrder = 0;
  static constexpr std::int32_t kGameplayOrder = 1;
  static constexpr std::int32_t kExitOrder = 2;

 private:
  void placement(bool switched_off, std::int32_t order);
  void on_interstitial_failed();
  void on_rewarded_interstitial_loaded(std::shared_ptr<hs::ads::FirstRewardedInterstitialAd> ad);
  void on_rewarded_interstitial_failed(const hs::ads::AdError& error);
  void on_banner_failed();
  void on_rectangle_failed();

  bool checkisbanner_ = false;
  bool checkisrectangle_ = false;
  bool checkisinterstitial_ = false;
  bool checkisRewardinterstitial_ = false;
  bool checkisvideo_ = false;
  bool firstIDcheckinst = false, secondIDcheckinst = false;
  bool checkingrecad = false, checkingbanad = false;
  bool firstIDcheckban = false, secondIDcheckban = false;
  bool firstIDcheckbanrec = false, secondIDcheckbanrec = false;
  bool firstIDcheck_rewardinst = false, secondIDcheck_rewardinst = false;
  // A load of that kind is under way; a second request leaves it be instead of starting over.
  bool interstitial_loading_ = false;
  bool rewarded_interstitial_loading_ = false;
  bool video_loading_ = false;
  ad_steps::RetryDelay interstitial_retry_, rewarded_interstitial_retry_, video_retry_, banner_retry_;
};
