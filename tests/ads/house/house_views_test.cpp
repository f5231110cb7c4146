// The house full-screen ad and the house-ad icons on screens.
#include "ads/house/AdIcon_Shower.h"
#include "ads/house/FullScreen_IntersController.h"
#include "ads/house/house_fixture.h"
#include "ads/house/tweensadss.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace adsui {
namespace {

// Three components are tested here: the full-screen ad in its own additive scene, the icon with
// its rotation and close button, and a slide animation that uses no pictures at all. For the first
// two, write_cache and hand-set AdIDs flags take the place of a loader run, so a test decides
// which entries count as ready. Objects are built inactive, given their fields, and switched on
// last, since activation is what starts these components. Timed behaviour is checked by stepping a
// number of seconds divided by kStep and looking on both sides of the expected moment.
constexpr const char* kIcon = "#icon";
constexpr const char* kFull = "%fulladd";

class HouseViewTest : public AdsUiTest {
 protected:
  // Both switches must be on for the house scene to stay open; a test below turns them off one by
  // one and sees the scene unload itself.
  HouseViewTest() {
    AdIDs::checkAdIcon = true;
    AdIDs::is_ParsingDone = true;
    AdIDs::icon_linkKey = std::string(kIcon);
    AdIDs::fullinters_linkKey = std::string(kFull);
  }
  // Gives null once the scene is gone, so look the component up again after each opening instead
  // of keeping the pointer across a close.
  FullScreen_IntersController* house_ad() const {
    return engine->find_component<FullScreen_IntersController>();
  }
  bool house_scene_loaded() const {
    return engine->find_scene(scenes::kHouseInterstitialName) != nullptr;
  }
  void open_house_ad() {
    engine->load_scene_additive(scenes::kHouseInterstitialName);
    step(1);
  }
  // An icon as the screens carry it: a picture, optionally a child to rotate with and a
  // "cross" close button.
  AdIcon_Shower& icon(bool rotating, bool cross) {
    hs::SceneObject& o = engine->create_object("HouseAdIcon");
    // Kept inactive while it is put together, so that the shower does not start before its picture
    // and children exist. Switching it on has its effect inside the call: a closable icon can
    // already be hidden when this helper returns, before any step.
    o.set_active(false);
    o.add<hs::RawImage>();
    if (rotating) engine->create_object("NextIcon", &o);
    if (cross) engine->create_object("cross", &o);
    AdIcon_Shower& shower = o.add<AdIcon_Shower>();
    o.set_active(true);
    return shower;
  }
  PictureServer server;
};

TEST_F(HouseViewTest, WithOnlyTheFirstPictureCachedTheFirstEntryIsShown) {
  write_cache(data.path(), "com.pub.a", kFull, png_bytes(30, 20));
  AdIDs::FullInst_list = std::vector<std::string>{server.link(1, "com.pub.a"),
                                                  server.link(2, "com.pub.b")};
  AdIDs::fullinters_firstload = true;
  // Only the first-picture flag is set, so entry 0 must come up each time. If an opening drew
  // evenly between the two entries, four hits in a row would still happen one time in 16, so a
  // single opening would prove little.
  for (int i = 0; i < 4; ++i) {
    open_house_ad();
    ASSERT_NE(house_ad(), nullptr);
    EXPECT_EQ(house_ad()->temp_addpackage, "com.pub.a");
    hs::RawImage* view = house_ad()->get_component<hs::RawImage>();
    ASSERT_TRUE(view->enabled());
    EXPECT_EQ(view->texture()->width, 30);
    house_ad()->on_CloseButton();
    step(1);
  }
  EXPECT_EQ(server.requests, 0);
}

TEST_F(HouseViewTest, ACachedPictureThatDoesNotDecodeIsFetchedAgainBeforeItShows) {
  std::string damaged = png_bytes(30, 20);
  // A PNG begins with an 8-byte signature and a 25-byte header chunk and ends with a 12-byte end
  // chunk. Keeping the first 40 and the last 20 bytes leaves both ends whole and ruins the image
  // data between them.
  for (std::size_t i = 40; i < damaged.size() - 20; ++i) damaged[i] = 'x';
  write_cache(data.path(), "com.pub.a", kFull, damaged);
  ASSERT_TRUE(house_ads::is_cached("com.pub.a", kFull));  // whole by its ends alone
  AdIDs::FullInst_list = std::vector<std::string>{server.link(1, "com.pub.a")};
  AdIDs::fullinters_firstload = true;
  open_house_ad();
  frames(3);
  EXPECT_EQ(server.requests, 1);
  // The damaged file was 30 wide and the server's picture 1 is 9 wide, so 9 can only be the fresh
  // download. The next check finds the same width on disk, so the file was replaced too.
  EXPECT_EQ(house_ad()->get_component<hs::RawImage>()->texture()->width, 9);
  EXPECT_EQ(house_ads::cached_picture("com.pub.a", kFull)->width, 9);
}

TEST_F(HouseViewTest, TheSceneUnloadsItselfWhenHouseAdsCannotShow) {
  struct Case {
    const char* name;
    bool house_ads, parsing_done, ads_off;
  };
  // Each row spoils one condition and leaves the other two in order, so a row that fails points at
  // one switch.
  for (const Case c : {Case{"house ads off", false, true, false},
                       Case{"configuration incomplete", true, false, false},
                       Case{"all ads off", true, true, true}}) {
    AdIDs::checkAdIcon = c.house_ads;
    AdIDs::is_ParsingDone = c.parsing_done;
    AdIDs::Ads_Off = c.ads_off;
    open_house_ad();
    step(1);  // an unload asked for while a scene loads takes effect with the next frame
    EXPECT_FALSE(house_scene_loaded()) << c.name;
  }
}

TEST_F(HouseViewTest, EscapeClosesItAndBringsTheSecondNetworksBannerBack) {
  set_ids(AdIDs::FB_BannerId, AdIDs::FB_2BannerId, AdIDs::FB_3BannerId, "fbban-");
  start_caller();
  step(2);
  FB_BannerEventHandler& fb = *Live(FB_BannerEventHandler::instance);
  Live(Adscaller::instance)->hide_smartbanner();  // as the manager does before a house ad
  ASSERT_FALSE(fb.is_baner_on);
  open_house_ad();
  ASSERT_TRUE(house_scene_loaded());
  hs::input().push_key(hs::Key::escape, true);
  step(1);
  // The key is down for a single step and then released. The three steps after it leave time for
  // the scene to unload and for the banner to load again.
  hs::input().push_key(hs::Key::escape, false);
  step(3);
  EXPECT_FALSE(house_scene_loaded());
  EXPECT_TRUE(fb.is_baner_on);
}

TEST_F(HouseViewTest, AClickOpensTheStorePageAndLeavesItOpen) {
  write_cache(data.path(), "com.pub.a", kFull, png_bytes(4, 4));
  AdIDs::FullInst_list = std::vector<std::string>{server.link(1, "com.pub.a")};
  AdIDs::fullinters_firstload = true;
  open_house_ad();
  house_ad()->on_ClickAdButton();
  step(1);
  ASSERT_EQ(hs::opened_uris().size(), 1u);
  // The store address is built from the package name in the link; the server's address plays no
  // part in it.
  EXPECT_EQ(hs::opened_uris()[0].requested, "market://details?id=com.pub.a");
  EXPECT_TRUE(house_scene_loaded());
}

TEST_F(HouseViewTest, APictureThatCannotBeFetchedHidesAndTheCloseButtonStillWorks) {
  server.make_missing(1);
  AdIDs::FullInst_list = std::vector<std::string>{server.link(1, "com.pub.a")};
  AdIDs::fullinters_firstload = true;
  open_house_ad();
  FullScreen_IntersController* ad = house_ad();
  ASSERT_NE(ad, nullptr);
  frames(3);
  EXPECT_EQ(log.count("icon not find"), 1);
  // Hiding switches the object off but does not destroy it, so the pointer taken before the
  // failure still works and on_CloseButton can unload the scene from an inactive object.
  EXPECT_FALSE(ad->object().active_self());
  ad->on_CloseButton();
  step(1);
  EXPECT_FALSE(house_scene_loaded());
}

TEST_F(HouseViewTest, WithoutFirstNetworkBannersAClosableIconHidesAndAPlainOneStaysStill) {
  write_cache(data.path(), "com.pub.a", kIcon, png_bytes(4, 4));
  AdIDs::Iconlist = std::vector<std::string>{server.link(1, "com.pub.a")};
  AdIDs::icon_firstload = true;
  AdIDs::icon_iterate = true;
  AdIDs::Check_AB = false;
  AdIcon_Shower& closable = icon(true, true);
  EXPECT_FALSE(closable.object().active_self());
  AdIcon_Shower& plain = icon(true, false);
  step(1);
  EXPECT_TRUE(plain.object().active_self());
  // This icon has a child to rotate with and both icon flags are set, yet it stays still, because
  // with Check_AB off an icon does not rotate. Without a cross it also stays on screen, unlike the
  // one above.
  EXPECT_FALSE(plain.AdiconSwitch);
  EXPECT_TRUE(plain.get_component<hs::RawImage>()->enabled());
}

TEST_F(HouseViewTest, ARotatingIconChangesEveryThreeAndAHalfSecondsOfRealTime) {
  std::vector<std::string> links;
  for (int i = 0; i < 4; ++i) {
    const std::string package = "com.pub.p" + std::to_string(i);
    write_cache(data.path(), package, kIcon, png_bytes(4 + i, 4 + i));
    links.push_back(server.link(i, package));
  }
  AdIDs::Iconlist = links;
  AdIDs::icon_firstload = true;
  AdIDs::icon_iterate = true;
  engine->time().time_scale = 0.0f;  // a paused game still rotates its icons
  AdIcon_Shower& shower = icon(true, false);
  step(1);
  std::set<std::string> seen{shower.temp_iconurl};
  for (int turn = 0; turn < 6; ++turn) {
    // The division is cut to a whole number of steps, so one is added to make each turn last past
    // 3.5 seconds.
    step(static_cast<int>(3.5f / hs::testing::kStep) + 1);
    seen.insert(shower.temp_iconurl);
  }
  // The next icon is drawn at random and may come up again, so six turns are not expected to show
  // all four, only more than one.
  EXPECT_GE(seen.size(), 2u);
  EXPECT_EQ(server.requests, 0);
}

// Two icons, 35 s: the picture changes at 2.5 s and then every 3.5 s, ten times in all
// (a change is skipped only when five draws in a row hit the current icon).
TEST_F(HouseViewTest, ARotatingIconWithTwoPicturesChangesAboutTenTimesIn35Seconds) {
  std::vector<std::string> links;
  for (int i = 0; i < 2; ++i) {
    const std::string package = "com.pub.p" + std::to_string(i);
    write_cache(data.path(), package, kIcon, png_bytes(4 + i, 4 + i));
    links.push_back(server.link(i, package));
  }
  AdIDs::Iconlist = links;
  AdIDs::icon_firstload = true;
  AdIDs::icon_iterate = true;
  AdIcon_Shower& shower = icon(true, false);
  step(1);
  int changes = 0;
  std::string shown = shower.temp_iconurl;
  // Advances one frame at a time so that no change is missed; with two pictures, two changes
  // between looks would appear as none.
  for (int frame = 0; frame < static_cast<int>(35.0f / hs::testing::kStep); ++frame) {
    step(1);
    if (shower.temp_iconurl != shown) ++changes;
    shown = shower.temp_iconurl;
  }
  // The tenth change is due at 2.5 + 9 * 3.5 = 34 s and an eleventh at 37.5 s, after the end. Nine
  // leaves room for one skipped change: with two icons drawn evenly, five hits on the current one
  // happen once in 32.
  EXPECT_GE(changes, 9);
  EXPECT_LE(changes, 10);
  EXPECT_EQ(server.requests, 0);
}

TEST_F(HouseViewTest, AnIconWithoutChildrenNeverRotates) {
  write_cache(data.path(), "com.pub.a", kIcon, png_bytes(4, 4));
  write_cache(data.path(), "com.pub.b", kIcon, png_bytes(4, 4));
  AdIDs::Iconlist = std::vector<std::string>{server.link(1, "com.pub.a"), server.link(2, "com.pub.b")};
  AdIDs::icon_firstload = true;
  AdIcon_Shower& shower = icon(false, false);  // only entry 0 while not every icon is cached
  // Switching off and on starts the icon afresh, and 4 seconds is longer than one 3.5-second turn,
  // so both a new draw and a rotation would have had their chance to change the entry.
  for (int i = 0; i < 3; ++i) {
    shower.object().set_active(false);
    shower.object().set_active(true);
    step(static_cast<int>(4.0f / hs::testing::kStep));
    EXPECT_EQ(shower.temp_addpackage, "com.pub.a");
  }
  EXPECT_FALSE(shower.AdiconSwitch);
}

TEST_F(HouseViewTest, TheCrossHidesTheIconForTenSeconds) {
  write_cache(data.path(), "com.pub.a", kIcon, png_bytes(4, 4));
  AdIDs::Iconlist = std::vector<std::string>{server.link(1, "com.pub.a")};
  AdIDs::icon_firstload = true;
  AdIcon_Shower& shower = icon(true, true);
  step(1);
  shower.OnCrossbtn();
  // Looks at 9.5 s and again at 10.5 s, one on each side of the ten seconds. The wait has to go on
  // while the icon's own object is inactive, or the icon would never return.
  step(static_cast<int>(9.5f / hs::testing::kStep));
  EXPECT_FALSE(shower.object().active_self());
  step(static_cast<int>(1.0f / hs::testing::kStep));
  EXPECT_TRUE(shower.object().active_self());
  shower.on_Icon_Click();
  EXPECT_EQ(hs::opened_uris().back().requested, "market://details?id=com.pub.a");
}

TEST_F(HouseViewTest, ASlideInStartsOffsetAndEasesBackInRealTime) {
  hs::SceneObject& o = engine->create_object("Strip");
  o.transform().set_local_position({100, 50, 0});
  o.set_active(false);
  tweensadss& slide = o.add<tweensadss>();
  slide.buttonTween = Tweenbuttons::slideToLeftSide;
  slide.delaytime = 0.5f;
  slide.complete_animtime = 1.0f;
  engine->time().time_scale = 0.0f;
  o.set_active(true);
  // No step has run yet, so the offset is applied on activation: 100 - 1000 = -900. Otherwise the
  // strip would show at its resting place for a frame.
  EXPECT_FLOAT_EQ(o.transform().local_position().x, -900.0f);
  step(static_cast<int>(0.4f / hs::testing::kStep));
  EXPECT_FLOAT_EQ(o.transform().local_position().x, -900.0f);
  // 0.4 s falls inside the 0.5 s delay, so nothing had moved. Together with 1.3 s it makes 1.7 s,
  // past the 1.5 s of delay and slide, with the time scale at zero throughout.
  step(static_cast<int>(1.3f / hs::testing::kStep));
  EXPECT_FLOAT_EQ(o.transform().local_position().x, 100.0f);
}

TEST_F(HouseViewTest, ASlideCanSwitchChildrenOnAtItsEndAndPutItselfAway) {
  hs::SceneObject& o = engine->create_object("Panel");
  hs::SceneObject& child = engine->create_object("Extra");
  child.set_active(false);
  o.set_active(false);
  tweensadss& slide = o.add<tweensadss>();
  slide.buttonTween = Tweenbuttons::bringToTop;
  slide.complete_animtime = 0.5f;
  slide.onchild_obj = true;
  // Extra has no parent in the scene; this list is its only tie to the panel, so its changes below
  // come from the slide component.
  slide.ChildObjs.push_back(hs::Ref<hs::SceneObject>(child));
  o.set_active(true);
  EXPECT_FLOAT_EQ(o.transform().local_position().y, 1000.0f);
  step(static_cast<int>(0.6f / hs::testing::kStep));
  EXPECT_TRUE(child.active_self());
  o.set_active(false);
  EXPECT_FALSE(child.active_self());

  slide.canDisableOnComplete = true;
  o.set_active(true);
  step(static_cast<int>(0.6f / hs::testing::kStep));
  EXPECT_FALSE(o.active_self());
  // The second run ends at the original height of 0, so offsets do not add up when the same object
  // slides again.
  EXPECT_FLOAT_EQ(o.transform().local_position().y, 0.0f);
}

}  // namespace
}  // namespace adsui
