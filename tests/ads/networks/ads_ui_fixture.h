#pragma once
// The ad layer on screen, driven headless: scripted networks (AdFake), the Android platform,
// a fresh data folder for the house-ad cache, a menu scene plus the house interstitial
// scene, and the ad caller object built from the game's own components.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/config/AdIDs.h"
#include "ads/config/MainAdsManagerController.h"
#include "ads/config/ReaderXMLController.h"
#include "ads/networks/Adscaller.h"
#include "ads/networks/FBEventHandler.h"
#include "ads/networks/FB_BannerEventHandler.h"
#include "ads/networks/UnityAdsEventHandler.h"
#include "common/engine_fixture.h"
#include "core/Instance.h"
#include "platform/ad_sdk/ad_sdk.h"
#include "support/ad_fake.h"
#include "platform/services/device.h"
#include "platform/services/web.h"
#include "scenes/ad_placements.h"
#include "scenes/scenes.h"
#include "support/web_requests.h"
#include "support/temp_dir.h"

namespace adsui {

class AdsUiTest : public hs::testing::EngineTest {
 protected:
  AdsUiTest() {
    fake = std::make_shared<hs::ads::AdFake>();
    hs::ads::install_backend(fake);
    hs::set_platform_kind(hs::PlatformKind::android);
    engine->set_build_list({{"menu", [](hs::Engine&, hs::Scene&) {}},
                            {scenes::kHouseInterstitialName, scenes::build_house_interstitial_scene}});
    engine->load_scene_now("menu");
  }

  // The ad caller object as the configuration reader makes it.
  Adscaller& start_caller() {
    engine->instantiate(scenes::ad_placements::ad_caller_template());
    step(1);
    return *Live(Adscaller::instance);
  }

  static void set_ids(AdIdSlot& a, AdIdSlot& b, AdIdSlot& c, const std::string& prefix) {
    a = std::optional<std::string>(prefix + "1");
    b = std::optional<std::string>(prefix + "2");
    c = std::optional<std::string>(prefix + "3");
  }
  void fail(const std::string& unit, int times = 1) {
    for (int i = 0; i < times; ++i)
      fake->script_load(unit, hs::ads::LoadOutcome::fail("no fill for " + unit));
  }
  int calls(const std::string& prefix) const { return fake->count_calls(prefix); }

  // One frame after every pending web request has finished.
  void frame() {
    hs_test::finish_web_requests();
    step(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  const hs::ads::BannerInfo* banner(hs::ads::Network network, hs::ads::AdKind kind) {
    shown_ = fake->banners();
    for (const auto& b : shown_)
      if (b.network == network && b.kind == kind) return &b;
    return nullptr;
  }

  hs_test::FreshDataDir data;
  std::shared_ptr<hs::ads::AdFake> fake;

 private:
  std::vector<hs::ads::BannerInfo> shown_;
};

}  // namespace adsui
