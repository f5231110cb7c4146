/*
 * Loads the second network's bottom banner and shows it as soon as it arrives, hiding the first
 * network's banner just before. `checking` decides whether load_Banner() may start, so failure and
 * removal set it again. A failure passes through on_failbanner(), which either calls load_Banner()
 * for the next identifier or asks Adscaller for its banner.
 */
#include "ads/networks/FB_BannerEventHandler.h"

#include "ads/config/AdIDs.h"
#include "ads/networks/AdSteps.h"
#include "ads/networks/Adscaller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

using ad_steps::guarded;
using ad_steps::need;

void FB_BannerEventHandler::on_create() {
  instance = hs::Ref<FB_BannerEventHandler>(this);
  SecondNetworkBanner::instance = hs::Ref<SecondNetworkBanner>(this);
  engine().keep_across_loads(object());
}

void FB_BannerEventHandler::on_start() {
  // With ads off `checking` stays false, so the banner never loads in this run.
  if (AdIDs::Ads_Off) return;
  is_baner_on = false;
  checking = true;
}

void FB_BannerEventHandler::load_Banner() {
  if (!checking) return;
  if (AdIDs::text(AdIDs::FB_BannerId).empty() || !AdIDs::Check_FB || AdIDs::Ads_Off) {
    // No network request is made in this case. on_failbanner() calls back into load_Banner(),
    // which ends here again until the identifiers are used up, and then the first network is
    // asked.
    checking = true;
    on_failbanner();
    return;
  }
  if (adView) {
    checking = false;
    adView->dispose();
  }
  const AdIdSlot& unit = ad_steps::pick_unit(firstIDcheck, secondIDcheck, AdIDs::FB_BannerId,
                                             AdIDs::FB_2BannerId, AdIDs::FB_3BannerId);
  std::shared_ptr<hs::ads::SecondAdView> view = hs::ads::second_network().create_ad_view(
      AdIDs::text(unit), hs::ads::SecondAdSize::banner_height_50);
  adView = view;
  if (!view) return;
  loading_ = true;
  view->register_owner(object().name());
  const hs::Ref<FB_BannerEventHandler> self(this);
  view->did_load += [self] {
    hs::log_info("Ad viewbaner loaded.");
    FB_BannerEventHandler* s = self.get();
    if (!s) return;
    s->loading_ = false;
    s->firstIDcheck = s->secondIDcheck = false;
    s->is_baner_on = true;
    // Guarded on its own, so a missing first-network adapter does not keep this banner from being
    // shown.
    guarded([] { need(Adscaller::instance, "first-network adapter").hide_admob_smartbanner(); });
    if (s->adView) s->adView->show(hs::ads::ScreenPosition::bottom, kBannerWidth);
  };
  view->did_fail += [self](const std::string& error) {
    if (FB_BannerEventHandler* s = self.get()) {
      s->loading_ = false;
      s->is_baner_on = false;
      // Must be set before on_failbanner(), whose call to load_Banner() would otherwise return at
      // once.
      s->checking = true;
      s->on_failbanner();
    }
    hs::log_info("Ad viewbaver failed to load with error: " + error);
  };
  view->load();
}

void FB_BannerEventHandler::on_failbanner() {
  is_baner_on = false;
  if (ad_steps::next_unit_step(firstIDcheck, secondIDcheck)) {
    load_Banner();
    return;
  }
  guarded([] { need(Adscaller::instance, "first-network adapter").request_admob_smartbanner(); });
}

void FB_BannerEventHandler::ondestroy_Banner() {
  // A banner still loading goes too: it would otherwise appear by itself once loaded.
  if (is_baner_on || loading_) {
    is_baner_on = false;
    loading_ = false;
    // Allows the next load_Banner() to start afresh after the removal.
    checking = true;
    if (adView) adView->dispose();
  }
  hs::log_info("AdViewTest was destroyed!");
}
