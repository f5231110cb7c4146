/*
 * Ties a medium rectangle ad to a panel's lifetime: unless AdIDs::Ads_Off is set, enabling the
 * panel shows a loaded rectangle or starts loading one, and disabling or destroying it takes the
 * ad down. The first network is reached through the shared Adscaller object, whose
 * checkisrectangle() answer decides between showing and requesting. Nothing here waits for a
 * requested rectangle, so a later enable has to show it. Ads_BanNativeAds can start with the
 * second network instead and then finishes in its ad view's callbacks, which show the ad, try
 * another unit or fall back to the first network.
 */
#include "ads/networks/RectanglePanels.h"

#include "ads/config/AdIDs.h"
#include "ads/networks/AdSteps.h"
#include "ads/networks/Adscaller.h"
#include "ads/networks/FB_BannerEventHandler.h"
#include "platform/core/log.h"

namespace {

// Brings the second network's banner back when it is not on screen.
void restore_second_banner() {
  if (FB_BannerEventHandler* fb = Live(FB_BannerEventHandler::instance); fb && !fb->is_baner_on)
    fb->load_Banner();
}

// An unset or vanished object is skipped, so a panel without an Adicon still runs its ads.
void set_active(const hs::Ref<hs::SceneObject>& object, bool on) {
  if (hs::SceneObject* o = object.get()) o->set_active(on);
}

}  // namespace

// --- AdmobNativeController --------------------------------------------------------------------

void AdmobNativeController::on_enable() {
  if (AdIDs::Ads_Off) return;
  ad_steps::guarded([] {
    Adscaller* caller = Live(Adscaller::instance);
    if (!caller) return;
    if (caller->checkisrectangle())
      caller->show_admob_mediumrectangle();
    else
      caller->request_admob_mediumrectangle();
  });
}

void AdmobNativeController::on_disable() {
  hide_rectangle();
}

void AdmobNativeController::on_destroy() {
  hide_rectangle();
}

void AdmobNativeController::hide_rectangle() {
  if (Adscaller* caller = Live(Adscaller::instance); caller && caller->checkisrectangle())
    caller->hide_admob_mediumrectangle();
}

// --- Ads_BanNativeAds -------------------------------------------------------------------------

void Ads_BanNativeAds::on_enable() {
  if (AdIDs::Ads_Off) return;
  ad_steps::guarded([&] {
    // The placeholder goes on before any request because loading finishes later, in did_load,
    // which switches it off again.
    set_placeholder(true);
    if (AdIDs::Check_FB) {
      LoadBanner();
      return;
    }
    fall_back_to_first_network();
  });
}

// Called from on_enable and again from on_fail for each further unit. The two flags tell pick_unit
// which of the three identifiers to use this time.
void Ads_BanNativeAds::LoadBanner() {
  if (adView) adView->dispose();
  const AdIdSlot& unit =
      ad_steps::pick_unit(firstIDcheck, secondIDcheck, AdIDs::FB_BannerRecId,
                          AdIDs::FB_2BannerRecId, AdIDs::FB_3BannerRecId);
  std::shared_ptr<hs::ads::SecondAdView> view = hs::ads::second_network().create_ad_view(
      AdIDs::text(unit), hs::ads::SecondAdSize::rectangle_height_250);
  // Stored before the null check, so a failed creation also drops the view disposed above.
  adView = view;
  if (!view) return;
  view->register_owner(object().name());
  // The callbacks can run after the panel is gone, so they hold a reference they can test rather
  // than `this`. They don't capture the view either: a view owning a handler that owns the view
  // would never be freed.
  const hs::Ref<Ads_BanNativeAds> self(this);
  view->did_load += [self] {
    Ads_BanNativeAds* s = self.get();
    if (!s) return;
    s->set_placeholder(false);
    // A success puts both flags back to their starting values, so the next opening begins with the
    // same identifier as the first one did.
    s->firstIDcheck = s->secondIDcheck = false;
    if (FB_BannerEventHandler* fb = Live(FB_BannerEventHandler::instance); fb && fb->is_baner_on)
      fb->ondestroy_Banner();
    if (s->adView) s->adView->show(hs::ads::ScreenPosition::top_left, kRectangleWidth);
  };
  view->did_fail += [self](const std::string& error) {
    hs::log_info("BanMedium fb failed to load with error: " + error);
    if (Ads_BanNativeAds* s = self.get()) ad_steps::guarded([s] { s->on_fail(); });
  };
  // Loading starts only after both handlers are attached, so an early answer is not lost.
  view->load();
}

void Ads_BanNativeAds::on_fail() {
  // A true result means the flags now select another identifier to try; false means the
  // identifiers are used up.
  if (ad_steps::next_unit_step(firstIDcheck, secondIDcheck)) {
    LoadBanner();
    return;
  }
  fall_back_to_first_network();
}

void Ads_BanNativeAds::fall_back_to_first_network() {
  if (Adscaller* caller = Live(Adscaller::instance)) {
    if (caller->checkisrectangle()) {
      set_placeholder(false);
      caller->show_admob_mediumrectangle();
      // The rectangle replaces the first network's smart banner, so the two are not on screen
      // together.
      if (caller->checkisbanner()) caller->hide_admob_smartbanner();
      return;
    }
    // The request leaves the placeholder on for this opening; the rectangle is picked up by the
    // next call that finds it loaded.
    caller->request_admob_mediumrectangle();
  }
  set_placeholder(true);
}

void Ads_BanNativeAds::on_disable() {
  set_placeholder(false);
  if (adView) adView->dispose();
  if (Adscaller* caller = Live(Adscaller::instance)) {
    if (caller->checkisrectangle()) caller->hide_admob_mediumrectangle();
    // Runs even when no first-network rectangle was loaded, because did_load may have removed the
    // second network's banner to make room for its own rectangle.
    restore_second_banner();
  }
}

void Ads_BanNativeAds::on_destroy() {
  if (adView) adView->dispose();
  if (Adscaller* caller = Live(Adscaller::instance); caller && caller->checkisrectangle()) {
    caller->hide_admob_mediumrectangle();
    restore_second_banner();
  }
}

void Ads_BanNativeAds::set_placeholder(bool on) {
  set_active(Adicon, on);
}

// --- AdsFBNativeADs ---------------------------------------------------------------------------

void AdsFBNativeADs::on_enable() {
  if (AdIDs::Ads_Off) return;
  ad_steps::guarded([&] {
    Adscaller* caller = Live(Adscaller::instance);
    if (caller && caller->checkisrectangle()) {
      set_placeholder(false);
      caller->show_admob_mediumrectangle();
      if (caller->checkisbanner()) caller->hide_admob_smartbanner();
      return;
    }
    // With no ad caller object there is nothing to request, and the placeholder simply stays on.
    if (caller) caller->request_admob_mediumrectangle();
    set_placeholder(true);
  });
}

void AdsFBNativeADs::on_disable() {
  set_placeholder(false);
  if (Adscaller* caller = Live(Adscaller::instance); caller && caller->checkisrectangle()) {
    caller->hide_admob_mediumrectangle();
    restore_second_banner();
  }
}

void AdsFBNativeADs::on_destroy() {
  if (Adscaller* caller = Live(Adscaller::instance); caller && caller->checkisrectangle())
    caller->hide_admob_mediumrectangle();
}

void AdsFBNativeADs::set_placeholder(bool on) {
  set_active(Adicon, on);
}
