/*
 * Puts one house picture on screen and unloads its own scene when it is closed or not wanted.
 * Enabling it either unloads at once or picks a link. The link and its package go into
 * temp_iconurl and temp_addpackage, and the package serves both the fetch and a later tap. The
 * picture comes back through a callback, so the view stays switched off until show() hands it a
 * texture.
 */
#include "ads/house/FullScreen_IntersController.h"

#include "ads/config/AdIDs.h"
#include "ads/config/MainAdsManagerController.h"
#include "ads/house/HouseAdFiles.h"
#include "ads/networks/AdSteps.h"
#include "ads/networks/Adscaller.h"
#include "ads/networks/FB_BannerEventHandler.h"
#include "platform/services/device.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/ui/ui.h"

void FullScreen_IntersController::on_enable() {
  ad_steps::guarded([&] {
    tex = house_ads::blank_picture();
    // Nothing is drawn until a picture is set.
    if (hs::RawImage* view = get_component<hs::RawImage>()) view->set_enabled(false);
    // The return leaves only the lambda, and any exception from these steps ends in the guard's
    // log line.
    if (!AdIDs::checkAdIcon || !AdIDs::is_ParsingDone || AdIDs::Ads_Off) {
      unload();
      return;
    }
    if (Adscaller* caller = Live(Adscaller::instance); caller && caller->checkisrectangle())
      caller->hide_admob_mediumrectangle();
    icon_Controller();
  });
}

void FullScreen_IntersController::icon_Controller() {
  const std::vector<std::string>& list = AdIDs::FullInst_list.get();
  int index = 0;
  // A random entry is drawn only when the whole list is cached. While just entry 0 is known to be
  // there, index stays 0, so the ad does not pick a picture that is still to be downloaded.
  if (AdIDs::fullinters_firstload && AdIDs::fullinters_iterate) {
    index = hs::random::range(0, static_cast<int>(list.size()));
  } else if (!AdIDs::fullinters_firstload) {
    return;  // nothing cached yet: the close button still works
  }
  // An empty list, or an index equal to its size, gives an empty link instead of a read past the
  // end.
  temp_iconurl = index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)]
                                                        : std::string();
  temp_addpackage = house_ads::package_or_empty(temp_iconurl);
  HS_START_ROUTINE(LoadSave_Icon_Routine);
}

hs::Routine FullScreen_IntersController::LoadSave_Icon_Routine() {
  return house_ads::fetch_picture(temp_addpackage, AdIDs::fullinters_linkKey, temp_iconurl,
                                  [this](std::shared_ptr<hs::Picture> picture, bool) {
                                    if (picture) {
                                      show(std::move(picture));
                                      return;
                                    }
                                    // The picture goes away; the scene and its close button stay.
                                    hs::log_info("icon not find");
                                    object().set_active(false);
                                  });
}

void FullScreen_IntersController::show(std::shared_ptr<hs::Picture> picture) {
  tex = std::move(picture);
  if (hs::RawImage* view = get_component<hs::RawImage>()) {
    view->set_enabled(true);
    view->set_texture(tex);
  }
}

void FullScreen_IntersController::on_frame() {
  // The device's back button arrives as the escape key.
  if (hs::input().get_key_up(hs::Key::escape)) on_CloseButton();
}

void FullScreen_IntersController::on_CloseButton() {
  // The banner is asked for only when it is not on already, and before the scene that holds this
  // component is unloaded.
  if (FB_BannerEventHandler* banner = Live(FB_BannerEventHandler::instance);
      banner && !banner->is_baner_on)
    banner->load_Banner();
  unload();
}

void FullScreen_IntersController::on_ClickAdButton() {
  if (temp_addpackage.empty()) return;  // a link of no package opens nothing
  hs::open_uri("market://details?id=" + temp_addpackage);
}

void FullScreen_IntersController::unload() {
  engine().unload_scene(MainAdsManagerController::kHouseInterstitialScene);
}
