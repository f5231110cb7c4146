// The first network's top banner and top-right medium rectangle, and the two entry points
// that put up or take down a banner of whichever network is available.
#include <stdexcept>

#include "ads/config/AdIDs.h"
#include "ads/networks/AdSteps.h"
#include "ads/networks/Adscaller.h"
#include "ads/networks/FB_BannerEventHandler.h"
#include "platform/services/device.h"
#include "platform/core/log.h"

using ad_steps::guarded;
using ad_steps::need;
using ad_steps::next_unit_step;
using ad_steps::pick_unit;

namespace {

// Throws when the banner is missing, so a call to it belongs inside guarded(). The error text is
// built from `what`, for example "no first-network banner".
hs::ads::FirstBannerView& view(const std::shared_ptr<hs::ads::FirstBannerView>& banner,
                               const char* what) {
  if (!banner) throw std::runtime_error(std::string("no ") + what);
  return *banner;
}

}  // namespace

// --- Either network ---------------------------------------------------------------------------

void Adscaller::show_smartbanner() {
  if (AdIDs::Ads_Off) return;
  guarded([&] {
    if (!hs::is_android()) return;
    // The second network's bottom banner comes first; it hands over to ours when it fails.
    FB_BannerEventHandler& fb = need(FB_BannerEventHandler::instance, "second-network banner");
    // A banner already on screen is left alone. load_Banner() has its own check as well and
    // returns at once while its `checking` flag is false.
    if (!fb.is_baner_on) fb.load_Banner();
  });
}

void Adscaller::hide_smartbanner() {
  guarded([&] {
    need(FB_BannerEventHandler::instance, "second-network banner").ondestroy_Banner();
    // This only hides a loaded banner. checkisbanner_ stays true, so a later
    // request_admob_smartbanner() shows the same object again without a new load.
    hide_admob_smartbanner();
    // A banner still loading would appear by itself once loaded (over a house ad, say): it
    // is stopped too, and the next request loads afresh.
    if (checkingbanad) {
      if (const auto& loading = bannerView.get()) loading->destroy();
      // Clearing the pointer and then checkingbanad puts the adapter back to "nothing loaded,
      // nothing loading". With the flag left set, the next request would return early and no
      // banner would come.
      bannerView = nullptr;
      checkingbanad = false;
    }
  });
}

// --- Banner -----------------------------------------------------------------------------------

void Adscaller::request_admob_smartbanner() {
  if (AdIDs::Ads_Off || !AdIDs::Check_AB || !hs::is_android()) return;
  // A banner that is already loaded is reused and merely shown, which makes repeated requests
  // cheap.
  if (checkisbanner_) {
    show_admob_smartbanner();
    return;
  }
  if (checkingbanad) return;  // a load is running
  if (const auto& old = bannerView.get()) old->destroy();
  // From here each way out has to clear checkingbanad: the null check below, the loaded handler,
  // on_banner_failed() and hide_smartbanner(). A path that forgot it would block later banner
  // requests.
  checkingbanad = true;
  const AdIdSlot& unit = pick_unit(firstIDcheckban, secondIDcheckban, AdIDs::Admobbanner,
                                   AdIDs::Admobbanner2, AdIDs::Admobbanner3);
  std::shared_ptr<hs::ads::FirstBannerView> banner = hs::ads::first_network().create_banner_view(
      AdIDs::text(unit), hs::ads::BannerSize::banner, hs::ads::ScreenPosition::top);
  bannerView = banner;
  if (!banner) {
    checkingbanad = false;
    return;
  }
  // The handlers hold a Ref and test it on arrival, because an event can come after the adapter is
  // gone.
  const hs::Ref<Adscaller> self(this);
  banner->loaded += [self] {
    if (Adscaller* s = self.get()) {
      s->checkingbanad = false;
      // Success sends the next load back to the first identifier and starts the retry delay over.
      s->firstIDcheckban = s->secondIDcheckban = false;
      s->checkisbanner_ = true;
      s->banner_retry_.reset();
    }
    hs::log_info("HandleAdLoaded event received.");
  };
  banner->failed_to_load += [self](const hs::ads::AdError&) {
    if (Adscaller* s = self.get()) s->on_banner_failed();
  };
  banner->opening += [] { hs::log_info("HandleAdOpened event received"); };
  banner->closed += [] { hs::log_info("HandleAdClosed event received"); };
  // Loading starts last, once the handlers are attached, so no result can arrive unheard.
  banner->load();
}

// Both flags are cleared before the next request, which would otherwise return at its
// checkingbanad test. When the first identifier fails the second is requested at once, then the
// third; after the third fails the timer takes over.
void Adscaller::on_banner_failed() {
  checkisbanner_ = false;
  checkingbanad = false;
  if (next_unit_step(firstIDcheckban, secondIDcheckban)) {
    request_admob_smartbanner();
    return;
  }
  hs::log_info("HandleFailedToReceiveAd event received with message: ");
  // One timer at a time: while one is waiting, next() is not called either, so the delay does not
  // grow.
  if (!is_routine_running("RetryBanner")) HS_START_ROUTINE(RetryBanner, banner_retry_.next());
}

hs::Routine Adscaller::RetryBanner(float after) {
  co_await hs::wait_real_seconds(after);
  // The flag is tested again after the wait. If a banner loaded meanwhile, a request would show
  // it, even where it had been hidden on purpose.
  if (!checkisbanner_) request_admob_smartbanner();
}

void Adscaller::show_admob_smartbanner() {
  if (AdIDs::Ads_Off) return;
  guarded([&] {
    if (hs::is_android() && checkisbanner_ && AdIDs::Check_AB)
      view(bannerView.get(), "first-network banner").show();
  });
}

void Adscaller::hide_admob_smartbanner() {
  if (AdIDs::Ads_Off) return;
  guarded([&] {
    if (hs::is_android() && checkisbanner_) view(bannerView.get(), "first-network banner").hide();
  });
}

void Adscaller::hide_allbanner() {
  // Ads_Off is not consulted here, unlike in hide_admob_smartbanner(), so a banner loaded before
  // ads were switched off can still be hidden.
  if (!checkisbanner_) return;
  guarded([&] { view(bannerView.get(), "first-network banner").hide(); });
}

// --- Medium rectangle ------------------------------------------------------------------------

void Adscaller::request_admob_mediumrectangle() {
  if (AdIDs::Ads_Off || !AdIDs::Check_AB) return;
  guarded([&] {
    if (!hs::is_android()) return;
    if (checkisrectangle_) {
      show_admob_mediumrectangle();
      return;
    }
    if (checkingrecad) return;
    if (const auto& old = bannerRec.get()) old->destroy();
    checkingrecad = true;
    const AdIdSlot& unit = pick_unit(firstIDcheckbanrec, secondIDcheckbanrec, AdIDs::AdmobRec,
                                     AdIDs::AdmobRec2, AdIDs::AdmobRec3);
    std::shared_ptr<hs::ads::FirstBannerView> rectangle =
        hs::ads::first_network().create_banner_view(AdIDs::text(unit),
                                                    hs::ads::BannerSize::medium_rectangle,
                                                    hs::ads::ScreenPosition::top_right);
    bannerRec = rectangle;
    if (!rectangle) {
      // The flag is released before the throw, so a later request can try again.
      checkingrecad = false;
      throw std::runtime_error("the first network made no rectangle");
    }
    const hs::Ref<Adscaller> self(this);
    rectangle->loaded += [self] {
      // Loaded in advance: it is first seen when a panel asks for it.
      if (Adscaller* s = self.get()) {
        s->checkisrectangle_ = true;
        s->hide_admob_mediumrectangle();
        s->checkingrecad = false;
        s->firstIDcheckbanrec = s->secondIDcheckbanrec = false;
      }
      hs::log_info("HandleAdLoaded event received.");
    };
    rectangle->failed_to_load += [self](const hs::ads::AdError&) {
      if (Adscaller* s = self.get()) s->on_rectangle_failed();
    };
    rectangle->load();
  });
}

// Steps through the identifiers as the banner does, but starts no timer after the last one. The
// next attempt comes with the next call of request_admob_mediumrectangle().
void Adscaller::on_rectangle_failed() {
  checkisrectangle_ = false;
  checkingrecad = false;
  if (next_unit_step(firstIDcheckbanrec, secondIDcheckbanrec)) {
    request_admob_mediumrectangle();
    return;
  }
  hs::log_info("HandleFailedToReceivereccAd event received with message: ");
}

void Adscaller::show_admob_mediumrectangle() {
  if (AdIDs::Ads_Off) return;
  guarded(
      [&] {
        // Does nothing while no rectangle is loaded, and does not request one; that has to be done
        // ahead of time.
        if (hs::is_android() && AdIDs::Check_AB && checkisrectangle_)
          view(bannerRec.get(), "first-network rectangle").show();
      },
      "ëx-");
}

void Adscaller::hide_admob_mediumrectangle() {
  if (AdIDs::Ads_Off || !hs::is_android()) return;
  // Tests the pointer itself instead of going through view(), so hiding a rectangle that was never
  // made is quiet and logs no error.
  if (const auto& rectangle = bannerRec.get()) rectangle->hide();
}
