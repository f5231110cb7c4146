// Banners settled between the second network (bottom) and the first (top), and the
// first network's medium rectangle on panels.
#include "ads/networks/RectanglePanels.h"
#include "ads/networks/ads_ui_fixture.h"
#include "platform/ad_sdk/ad_screen.h"
#include "platform/input/input.h"

namespace adsui {
namespace {

using hs::ads::AdKind;
using hs::ads::Network;
using hs::ads::ScreenPosition;

// Banner tests act through Adscaller or a panel component and judge the result from the fake
// backend: its call log, and the banners it holds with their position and visibility. Every slot
// gets a numbered identifier, so a call such as fbban-3 tells which attempt it was. Switches and
// scripted failures go in before start_caller, because starting the caller already begins the
// choice between the networks. The pointer from banner() points into a copy that the next banner()
// call replaces, so it is fetched again whenever the state may have changed.
class BannerTest : public AdsUiTest {
 protected:
  BannerTest() {
    set_ids(AdIDs::FB_BannerId, AdIDs::FB_2BannerId, AdIDs::FB_3BannerId, "fbban-");
    set_ids(AdIDs::Admobbanner, AdIDs::Admobbanner2, AdIDs::Admobbanner3, "ban-");
    set_ids(AdIDs::AdmobRec, AdIDs::AdmobRec2, AdIDs::AdmobRec3, "rec-");
  }
};

TEST_F(BannerTest, TheSecondNetworksBannerComesFirstAtTheBottom) {
  start_caller();
  step(2);
  const hs::ads::BannerInfo* fb = banner(Network::second, AdKind::banner);
  ASSERT_NE(fb, nullptr);
  EXPECT_TRUE(fb->visible);
  EXPECT_EQ(fb->position, ScreenPosition::bottom);
  EXPECT_EQ(log.count("Ad viewbaner loaded."), 1);
  // Calls are counted by prefix, so this covers creating, loading and showing: the first network
  // was not asked for a banner at all.
  EXPECT_EQ(calls("admob.banner"), 0);
}

TEST_F(BannerTest, ThreeSecondNetworkFailuresHandOverAndALaterLoadTakesBack) {
  // Each fail() scripts a single failed load, so the same identifier succeeds when it is asked
  // again. That is what lets fbban-3 load later in this test.
  fail("fbban-1");
  fail("fbban-2");
  fail("fbban-3");
  Adscaller& caller = start_caller();
  step(5);
  EXPECT_EQ(log.count_containing("Ad viewbaver failed to load with error: "), 3);
  const hs::ads::BannerInfo* top = banner(Network::first, AdKind::banner);
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->visible);
  EXPECT_EQ(top->position, ScreenPosition::top);
  EXPECT_TRUE(caller.checkisbanner());

  // Asked again, the second network tries its third identifier; when it loads, it takes the
  // screen back from the first network's banner.
  caller.show_smartbanner();
  step(2);
  // Once in the failed walk through the identifiers and once now; the walk does not begin again at
  // fbban-1.
  EXPECT_EQ(calls("fb.banner.create fbban-3"), 2);
  ASSERT_NE(banner(Network::second, AdKind::banner), nullptr);
  EXPECT_TRUE(banner(Network::second, AdKind::banner)->visible);
  EXPECT_FALSE(banner(Network::first, AdKind::banner)->visible);
}

TEST_F(BannerTest, WithSecondNetworkBannersOffTheFirstNetworksBannerIsUsedAtOnce) {
  AdIDs::Check_FB = false;
  start_caller();
  step(2);
  EXPECT_EQ(calls("fb.banner"), 0);
  EXPECT_EQ(calls("admob.banner.create ban-1"), 1);
  ASSERT_NE(banner(Network::first, AdKind::banner), nullptr);
}

TEST_F(BannerTest, AnEmptyFirstSecondNetworkIdSkipsItsBannerEntirely) {
  // Slots two and three keep their identifiers and are still not tried: the first slot alone
  // decides whether the second network takes part.
  AdIDs::FB_BannerId = std::optional<std::string>("");
  start_caller();
  step(2);
  EXPECT_EQ(calls("fb.banner"), 0);
  EXPECT_EQ(calls("admob.banner.create ban-1"), 1);
}

TEST_F(BannerTest, WithoutFirstNetworkBannersNothingIsRequestedOrShown) {
  AdIDs::Check_AB = false;
  AdIDs::Check_FB = false;
  Adscaller& caller = start_caller();
  step(2);
  // These calls go straight to the first network and skip the choice between networks, so they
  // show that each request checks Check_AB for itself.
  caller.request_admob_smartbanner();
  caller.request_admob_mediumrectangle();
  caller.show_admob_mediumrectangle();
  step(2);
  EXPECT_EQ(calls("admob.banner"), 0);
  EXPECT_EQ(calls("admob.rectangle"), 0);
  caller.hide_allbanner();  // hiding still works: nothing is up to hide
}

TEST_F(BannerTest, TwoRequestsWhileLoadingStartOneLoad) {
  AdIDs::Check_FB = false;
  Adscaller& caller = start_caller();  // hands over to the first network at once
  caller.request_admob_smartbanner();
  caller.request_admob_smartbanner();
  step(2);
  EXPECT_EQ(calls("admob.banner.load"), 1);
}

TEST_F(BannerTest, ARectangleLoadsHiddenAndShowsOnThePanelsNextOpening) {
  Adscaller& caller = start_caller();
  hs::SceneObject& panel = engine->create_object("PausePanel");
  panel.set_active(false);
  panel.add<AdmobNativeController>();
  // The first opening only asks for the rectangle. It arrives hidden, so it does not pop up over a
  // panel that is already open; the second opening shows the one that is ready.
  panel.set_active(true);
  step(2);
  const hs::ads::BannerInfo* rect = banner(Network::first, AdKind::rectangle);
  ASSERT_NE(rect, nullptr);
  EXPECT_FALSE(rect->visible);
  EXPECT_TRUE(caller.checkisrectangle());

  panel.set_active(false);
  panel.set_active(true);
  rect = banner(Network::first, AdKind::rectangle);
  EXPECT_TRUE(rect->visible);
  EXPECT_EQ(rect->position, ScreenPosition::top_right);
  panel.set_active(false);
  EXPECT_FALSE(banner(Network::first, AdKind::rectangle)->visible);
}

TEST_F(BannerTest, ThreeRectangleFailuresLogOnceAndTheNextRequestUsesTheThird) {
  fail("rec-1");
  fail("rec-2");
  // Two failures are needed here: one ends the first walk, the other meets the later request,
  // which goes directly to rec-3.
  fail("rec-3", 2);
  Adscaller& caller = start_caller();
  caller.request_admob_mediumrectangle();
  step(4);
  EXPECT_EQ(log.count("HandleFailedToReceivereccAd event received with message: "), 1);
  caller.request_admob_mediumrectangle();
  step(2);
  EXPECT_EQ(calls("admob.rectangle.create rec-3"), 2);
}

TEST_F(BannerTest, AClosingRectanglePanelWithNoRectangleStillBringsTheBannerBack) {
  AdIDs::Check_FB = true;
  start_caller();
  step(2);
  FB_BannerEventHandler& fb = *Live(FB_BannerEventHandler::instance);
  fb.ondestroy_Banner();
  ASSERT_FALSE(fb.is_baner_on);
  hs::SceneObject& panel = engine->create_object("PausePanel");
  panel.set_active(false);
  panel.add<Ads_BanNativeAds>();
  panel.set_active(true);
  // Counted after the panel has opened and before it closes, so the one extra load can only come
  // from the closing.
  const int loads = calls("fb.banner.load");
  panel.set_active(false);
  step(2);
  EXPECT_EQ(calls("fb.banner.load"), loads + 1);
  EXPECT_TRUE(fb.is_baner_on);
}

// The player taps the banners the adapters put up: each network hears of the click through
// its own SDK events, and the first network's banner logs the ad opening and closing.
TEST_F(BannerTest, TappedBannersReportTheClickThroughTheirNetworks) {
  // The tap point is computed from the banner's rectangle on screen, so the screen size is fixed
  // before anything is shown.
  hs::set_screen_size(1280, 720);
  hs::install_ad_screen(*engine);
  Adscaller& caller = start_caller();
  step(2);
  // Press and release need separate steps to count as a tap. A failed ASSERT here leaves only the
  // lambda, and the test goes on with the checks after it.
  auto tap = [&](Network network) {
    const hs::ads::BannerInfo* b = banner(network, AdKind::banner);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->visible);
    const hs::Vec2 at = hs::banner_rect(*b).center();
    hs::input().push_pointer(at, true);
    step();
    hs::input().push_pointer(at, false);
    step(2);
  };
  tap(Network::second);
  EXPECT_EQ(calls("fb.banner.click fbban-1"), 1);
  EXPECT_EQ(log.count("ads: tap on the fb banner"), 1);

  // The second network's banner has to go first; the first network has none yet, so one is
  // requested and given two steps to load.
  caller.hide_smartbanner();
  caller.request_admob_smartbanner();
  step(2);
  EXPECT_EQ(log.count("HandleAdOpened event received"), 0);
  tap(Network::first);
  EXPECT_EQ(calls("admob.banner.click ban-1"), 1);
  EXPECT_EQ(log.count("ads: tap on the admob banner"), 1);
  EXPECT_EQ(log.count("HandleAdOpened event received"), 1);
  EXPECT_EQ(log.count("HandleAdClosed event received"), 1);
}

}  // namespace
}  // namespace adsui
