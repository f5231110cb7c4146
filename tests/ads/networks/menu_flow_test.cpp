// The whole ad layer in the game's own scenes: the main menu starts the configuration chain
// from a local server, the chain creates the ad caller object and the house-ad loader, and
// the menu's panels fire their placements.
#include "ads/config/ad_config_fixture.h"
#include "ads/house/AdIcon_Loader.h"
#include "ads/house/AdIcon_Shower.h"
#include "ads/house/FullScreen_IntersController.h"
#include "ads/house/house_fixture.h"
#include "ads/networks/ads_ui_fixture.h"
#include "platform/ui/ui.h"
#include "shell/USER_INTERFACE.h"

namespace adsui {
namespace {

class MenuFlowTest : public AdsUiTest {
 protected:
  MenuFlowTest() {
    assets = adtest::per_test_dir("hs-adsui-");
    hs::set_streaming_assets_dir(assets);
    hs::force_internet(true);
    const std::string pictures = "<ADDIDs CheckAdIcon=\"true\" FULAdA=\"" +
                                 server.url("/full1.png/com.pub.promo.png") + "\" PakgeA=\"" +
                                 server.url("/icon1.png/com.pub.promo.png") + "\"/>";
    server.put("/full1.png", png_bytes(64, 36));
    server.put("/icon1.png", png_bytes(16, 16));
    server.put("/account.xml",
               adtest::encrypt("<Config><ADDIDs Inster_StartAdOrder=\"admob,myinster\" "
                               "Inster_GPAdOrder=\"admob,myinster\" Inster_ExitAdOrder=\"admob\" "
                               "Video_AdOrder=\"admob\" FB_BannerId=\"\"/>" +
                               pictures + "</Config>"));
    server.put("/global.xml", adtest::encrypt("<Config>" + pictures + "</Config>"));
    std::ofstream(assets / "Data.xml", std::ios::binary)
        << adtest::encrypt("<Config><ADDIDs AO_UR=\"" + server.url("/account.xml") +
                           "\" GO_UR=\"" + server.url("/global.xml") + "\"/></Config>");
    engine->set_build_list(scenes::build_list());
  }
  ~MenuFlowTest() override {
    hs::set_streaming_assets_dir({});
    std::error_code ec;
    std::filesystem::remove_all(assets, ec);
  }
  USER_INTERFACE& open_menu() {
    engine->load_scene_now(scenes::kMainMenuName);
    frames(20);
    return *engine->find_component<USER_INTERFACE>();
  }

  std::filesystem::path assets;
  adtest::ConfigServer server;
};

TEST_F(MenuFlowTest, TheFirstVisitStartsTheAdLayerAndALaterOneShowsAStartPlacement) {
  USER_INTERFACE& menu = open_menu();
  ASSERT_NE(Live(Adscaller::instance), nullptr);
  EXPECT_EQ(log.count("globalcomplete"), 1);
  EXPECT_TRUE(AdIDs::is_ParsingDone);
  EXPECT_TRUE(AdIDs::icon_iterate && AdIDs::fullinters_iterate);
  EXPECT_EQ(engine->find_component<AdIcon_Loader>(), nullptr);
  // No second-network banner identifier: the first network's banner is up at the top.
  const hs::ads::BannerInfo* top = banner(hs::ads::Network::first, hs::ads::AdKind::banner);
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->visible);
  EXPECT_EQ(calls("admob.interstitial.show"), 0);

  // The mission list is a start placement.
  menu.OnPlayButtonClicked();
  frames(3);
  EXPECT_EQ(calls("admob.interstitial.show"), 1);

  // Back in the menu scene: its icon shows the cached promotion.
  engine->load_scene(scenes::kMainMenuName);
  frames(3);
  EXPECT_GE(calls("admob.interstitial.show"), 2);
  AdIcon_Shower* icon = engine->find_component<AdIcon_Shower>();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->temp_addpackage, "com.pub.promo");
  EXPECT_EQ(icon->get_component<hs::RawImage>()->texture()->width, 16);
}

TEST_F(MenuFlowTest, WhenNoNetworkFillsTheHouseInterstitialTakesOver) {
  fake->set_default_load(hs::ads::LoadOutcome::fail("no fill"));
  USER_INTERFACE& menu = open_menu();
  ASSERT_TRUE(AdIDs::fullinters_firstload);
  menu.OnPlayButtonClicked();
  frames(2);
  FullScreen_IntersController* house = engine->find_component<FullScreen_IntersController>();
  ASSERT_NE(house, nullptr);
  EXPECT_EQ(house->temp_addpackage, "com.pub.promo");
  EXPECT_EQ(house->get_component<hs::RawImage>()->texture()->width, 64);
  house->on_CloseButton();
  frames(2);
  EXPECT_EQ(engine->find_scene(scenes::kHouseInterstitialName), nullptr);
}

TEST_F(MenuFlowTest, AMissionListOpenedBeforeTheChainEndsMakesTheOnlyAdCaller) {
  // Once right away (before the reader's first frame) and once while it fetches.
  for (int wait : {0, 1}) {
    hs::reset_run_state();
    hs::ads::install_backend(fake);
    hs::set_platform_kind(hs::PlatformKind::android);
    hs::force_internet(true);
    engine->load_scene_now(scenes::kMainMenuName);
    step(wait);
    engine->find_component<USER_INTERFACE>()->OnPlayButtonClicked();
    // The ad caller comes as soon as the packaged file is in, not before.
    frames(3);
    ASSERT_NE(Live(Adscaller::instance), nullptr);
    frames(20);
    EXPECT_EQ(engine->find_components<Adscaller>().size(), 1u) << "after " << wait;
    // The chain still ends with the house ads cached.
    EXPECT_EQ(log.count("adiconloader"), wait + 1);
    EXPECT_TRUE(AdIDs::icon_iterate && AdIDs::fullinters_iterate) << "after " << wait;
    for (Adscaller* caller : engine->find_components<Adscaller>()) engine->destroy(&caller->object());
    step(1);
  }
  EXPECT_EQ(log.count("globalcomplete"), 0);
  // No adapter asked for an ad before the packaged file gave its identifiers (the first
  // network has built-in ones; this configuration gives the second none).
  for (const std::string& call : fake->calls()) {
    if (call.rfind("admob.", 0) != 0 || call == "admob.initialize") continue;
    EXPECT_NE(call.back(), ' ') << call;
  }
  EXPECT_EQ(fake->count_calls("unityad.initialize " + std::string(AdDefaults::UnityId) + " test"), 2);
  EXPECT_EQ(log.count_containing("game id \"\""), 0);
}

}  // namespace
}  // namespace adsui
