// Where sandbox ads sit on screen, the player's taps and back key while a full-screen ad
// covers the game, and taps on the banners and rectangles that lie over it.
#include "platform/ad_sdk/ad_screen.h"

#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "kits/fps_controller.h"
#include "platform/input/touch_input.h"
#include "platform/ui/ui.h"

namespace hs {
namespace {

namespace ads = hs::ads;

// The sandbox fails the load of a first-network id that lacks this shape (16 digits, a slash, 10
// digits), so the shape matters even though no real ad is asked for.
const std::string kUnit = "ca-app-pub-1234567890123456/1111111111";

// One placement and the rectangle it must give, in window pixels with y counted down from the top
// edge.
struct BannerCase {
  Screen screen;
  ads::AdKind kind;
  ads::ScreenPosition position;
  float width;  // 0: the network's standard size
  Rect expected;
};

TEST(AdScreenLayout, BannersKeepTheirShareOfTheScreenAtTwoWindowSizes) {
  using K = ads::AdKind;
  using P = ads::ScreenPosition;
  // Sizes are given for 1280 x 720 and grow with the window, so at 1920 x 1080 everything is 1.5
  // times larger. The 320 x 50 banner becomes 480 x 75: centred, its left edge is (1920 - 480) / 2
  // = 720, and at the bottom its top edge is 1080 - 75 = 1005. The 300 x 250 rectangle becomes 450
  // x 375, so on the right it starts at 1920 - 450 = 1470.
  const BannerCase cases[] = {
      {{1280, 720}, K::banner, P::top, 320, {480, 0, 320, 50}},
      {{1280, 720}, K::banner, P::bottom, 320, {480, 670, 320, 50}},
      {{1280, 720}, K::rectangle, P::top_right, 300, {980, 0, 300, 250}},
      {{1280, 720}, K::rectangle, P::top_left, 0, {0, 0, 300, 250}},
      {{1280, 720}, K::rectangle, P::center, 300, {490, 235, 300, 250}},
      {{1920, 1080}, K::banner, P::top, 320, {720, 0, 480, 75}},
      {{1920, 1080}, K::banner, P::bottom_left, 320, {0, 1005, 480, 75}},
      {{1920, 1080}, K::rectangle, P::top_right, 300, {1470, 0, 450, 375}},
      {{1920, 1080}, K::rectangle, P::bottom_right, 0, {1470, 705, 450, 375}},
  };
  for (const BannerCase& c : cases) {
    // No case supplies a height, so the expected 50 and 250 have to come from banner_rect itself.
    const ads::BannerInfo b{ads::Network::first, c.kind, kUnit, c.position, c.width, 0, true};
    EXPECT_EQ(banner_rect(b, c.screen), c.expected)
        << c.screen.width << "x" << c.screen.height << " " << ads::position_name(c.position);
  }
}

TEST(AdScreenLayout, FullScreenAdFillsTheWindowWithCloseTopRightClearOfThePanel) {
  struct Case {
    Screen screen;
    Rect close;
    Rect countdown;
  };
  // The close button keeps a margin to the top and right edges: 1280 - 56 - 16 = 1208 in the small
  // window, 1920 - 84 - 24 = 1812 in the large one, where margin and button are both 1.5 times
  // larger.
  const Case cases[] = {
      {{1280, 720}, {1208, 16, 56, 56}, {16, 16, 300, 44}},
      {{1920, 1080}, {1812, 24, 84, 84}, {24, 24, 450, 66}},
  };
  for (const Case& c : cases) {
    const FullScreenAdLayout l = full_screen_ad_layout(c.screen);
    const std::string at = std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height);
    EXPECT_EQ(l.screen,
              Rect(0, 0, static_cast<float>(c.screen.width), static_cast<float>(c.screen.height)))
        << at;
    EXPECT_EQ(l.close_button, c.close) << at;
    EXPECT_EQ(l.countdown, c.countdown) << at;
    // The panel is centred, inside the window, and below the controls.
    EXPECT_FLOAT_EQ(l.panel.center().x, c.screen.width / 2.0f) << at;
    EXPECT_GT(l.panel.width, c.screen.width / 2.0f) << at;
    // The close button ends at 16 + 56 = 72 in the small window and 24 + 84 = 108 in the large
    // one. A panel starting higher could share points with it, and a tap there would be ambiguous
    // between a click on the ad and a close.
    EXPECT_GE(l.panel.y, l.close_button.y_max()) << at;
    EXPECT_LE(l.panel.y_max(), static_cast<float>(c.screen.height)) << at;
  }
}

TEST(AdScreenLayout, CountdownTextRoundsUpUntilTheRewardIsEarned) {
  ads::FullScreenAd rewarded{ads::Network::first, ads::AdKind::rewarded, kUnit, "", true, 0, 5};
  ads::FullScreenAd plain{ads::Network::first, ads::AdKind::interstitial, kUnit, "", false, 0, 0};
  // The second argument is the time left. It is rounded up, so 4.01 still reads 5 and 0.2 reads 1;
  // "0 s" does not appear, because exactly 0 switches to the earned text.
  EXPECT_EQ(reward_countdown_text(rewarded, 5.0), "Reward in 5 s");
  EXPECT_EQ(reward_countdown_text(rewarded, 4.01), "Reward in 5 s");
  EXPECT_EQ(reward_countdown_text(rewarded, 0.2), "Reward in 1 s");
  EXPECT_EQ(reward_countdown_text(rewarded, 0.0), "Reward earned");
  // Without a reward there is nothing to count, so a time of 0 gives no text here instead of
  // "Reward earned".
  EXPECT_EQ(reward_countdown_text(plain, 0.0), "");
}

// The game's ad facilities as a run installs them, on a 1280 x 720 screen, over a sandbox
// with quick loads and a two-second reward.
std::shared_ptr<ads::AdSandbox> install_screen_and_sandbox(Engine& engine) {
  // The tests below tap at fixed pixels such as {640, 360} and compare with positions worked out
  // for this size.
  set_screen_size(1280, 720);
  install_ui(engine);
  ads::ensure_ad_system(engine);
  install_ad_screen(engine);
  ads::SandboxSettings settings;
  settings.latency = 0.05;
  // The rewarded test closes its ads after 0.5 s and 2.2 s, on either side of this value; change
  // them together.
  settings.reward_seconds = 2.0;
  auto sandbox = std::make_shared<ads::AdSandbox>(settings);
  // The engine polls the installed backend once per frame, so from here each step() also moves the
  // sandbox's loads and shows on. The returned pointer lets a test look at the same sandbox.
  ads::install_backend(sandbox);
  return sandbox;
}

// Those facilities and a game button under where the full-screen ad will be.
class AdScreenTest : public testing::EngineTest {
 protected:
  AdScreenTest() {
    sandbox = install_screen_and_sandbox(*engine);
    SceneObject& canvas = engine->create_object("Canvas");
    canvas.add<Canvas>();
    SceneObject& o = engine->create_object("GameButton", &canvas);
    o.add<UIRect>().stretch();  // the whole screen: any tap that leaks would click it
    o.add<Image>();
    game_button = &o.add<Button>();
    game_button->add_listener([this] { events.add("game button"); });
  }

  // Press and release go in on separate frames, so one frame sees the pointer held before it is
  // let go, as with a real finger.
  void tap(Vec2 p) {
    input().push_pointer(p, true);
    step();
    input().push_pointer(p, false);
    step();
  }
  // Loads an interstitial, waits until it is ready and shows it. The sandbox reports it as on
  // screen as soon as show() returns, with no further step. The function returns void because the
  // ASSERT macros can only be used in such functions.
  void show_interstitial() {
    interstitial = sandbox->first().create_interstitial(kUnit);
    interstitial->closed += [this] { events.add("closed"); };
    interstitial->load();
    ASSERT_TRUE(engine->run_until([&] { return interstitial->is_loaded(); }, 60, testing::kStep));
    interstitial->show();
    ASSERT_TRUE(sandbox->full_screen());
  }
  // Asks for the button afresh at each call. It has a place only while a full-screen ad is up, so
  // call this after the ad is shown.
  Vec2 close_centre() const { return full_screen_close_button().value_or(Rect{}).center(); }

  std::shared_ptr<ads::AdSandbox> sandbox;
  std::shared_ptr<ads::FirstInterstitialAd> interstitial;
  Button* game_button = nullptr;
};

TEST_F(AdScreenTest, TapsUnderTheAdNeverReachTheGameAndCloseClosesIt) {
  show_interstitial();
  const FullScreenAdLayout l = full_screen_ad_layout();
  // Five pixels inside the panel's lower left corner, far from the close button at the top right,
  // so this counts as a click on the ad.
  tap({l.panel.x + 5, l.panel.y_max() - 5});          // the ad body
  tap({4, static_cast<float>(screen().height) - 4});  // the dimmed game beside the panel
  // Two taps but one click: the tap beside the panel is kept from the game without being counted
  // for the ad.
  EXPECT_EQ(sandbox->count_calls("admob.interstitial.click"), 1);
  EXPECT_TRUE(sandbox->full_screen()) << "only the close button or back closes the ad";
  EXPECT_EQ(events.count("game button"), 0);

  // While the close button is held the rifle sees no fire and the UI no pointer.
  input().push_pointer(close_centre(), true);
  step();
  EXPECT_FALSE(input().get_button("Fire1"));
  EXPECT_FALSE(input().get_mouse_button_down(0));
  EXPECT_TRUE(input().pointer_events().empty());
  EXPECT_TRUE(sandbox->full_screen()) << "a press alone is no tap";
  input().push_pointer(close_centre(), false);
  step();
  // The close happens on the release and is visible in the same step, while the closed event is
  // checked after one more step because handlers run in a later poll.
  EXPECT_FALSE(sandbox->full_screen());
  EXPECT_FALSE(input().get_button_up("Fire1")) << "the closing tap is the ad's, not the rifle's";
  step();
  EXPECT_EQ(events.count("closed"), 1);
  // An interstitial has no reward to wait for, so even a quick close is recorded as "watched".
  // "close early" is what a rewarded ad records when closed before its countdown ends.
  EXPECT_EQ(sandbox->count_calls("admob.interstitial.close watched"), 1);
  EXPECT_EQ(log.count("ads: tap on the admob interstitial"), 1);
  EXPECT_EQ(log.count("ads: the close button closes the admob interstitial"), 1);
  EXPECT_EQ(events.count("game button"), 0);

  // With the ad gone the game has its input back.
  tap({640, 360});
  // The same button that stayed at 0 through all the taps above now counts one, which shows that
  // it was reachable and that the ad alone kept the taps away.
  EXPECT_EQ(events.count("game button"), 1);
}

TEST_F(AdScreenTest, PressOnTheCloseButtonReleasedElsewhereDoesNothing) {
  show_interstitial();
  input().push_pointer(close_centre(), true);
  step();
  // Press and release must land on the same target to make a tap. Pressed on the close button and
  // released at mid-screen, this is neither a close nor a click on the ad.
  input().push_pointer({640, 360}, false);
  step();
  EXPECT_TRUE(sandbox->full_screen());
  EXPECT_EQ(sandbox->count_calls("admob.interstitial.click"), 0);
}

TEST_F(AdScreenTest, BackKeyClosesTheAdAndItsReleaseStaysWithTheAd) {
  show_interstitial();
  input().push_key(Key::escape, true);
  step();
  // Back acts on the press, unlike the close button, which waits for the release. That leaves a
  // release still to come when the ad is already gone, and the ad has to keep that one too.
  EXPECT_FALSE(sandbox->full_screen());
  EXPECT_FALSE(input().get_key_down(Key::escape));
  EXPECT_EQ(log.count("ads: back closes the admob interstitial"), 1);
  input().push_key(Key::escape, false);
  step();
  EXPECT_FALSE(input().get_key_up(Key::escape)) << "the game's own back must not fire as well";
  EXPECT_EQ(events.count("closed"), 1);
  input().push_key(Key::escape, true);
  step();
  EXPECT_TRUE(input().get_key_down(Key::escape)) << "a new press is the game's again";
}

TEST_F(AdScreenTest, AHeldFireButtonUnderTheAdStaysQuietUntilReleased) {
  // Left ctrl is a second way to fire besides the pointer. It is held before the ad appears, so
  // the ad has to silence a button whose press it never saw.
  input().push_key(Key::left_ctrl, true);
  step();
  ASSERT_TRUE(input().get_button("Fire1"));
  show_interstitial();
  step();
  EXPECT_FALSE(input().get_button("Fire1"));
  input().push_key(Key::escape, true);
  // Press and release of back are queued together, so the ad closes while left ctrl is still down.
  input().push_key(Key::escape, false);
  step(2);
  ASSERT_FALSE(sandbox->full_screen());
  EXPECT_FALSE(input().get_button("Fire1")) << "held since before the ad: still the ad's";
  input().push_key(Key::left_ctrl, false);
  step();
  // The release of the old hold is withheld as well; otherwise the game would see a button go up
  // without having seen it held. The next fresh press is the first one to count again.
  EXPECT_FALSE(input().get_button_up("Fire1"));
  input().push_key(Key::left_ctrl, true);
  step();
  EXPECT_TRUE(input().get_button_down("Fire1"));
}

TEST_F(AdScreenTest, RewardedAdPaysOnlyWhenClosedAfterItsCountdown) {
  struct Case {
    float watch_seconds;
    bool rewarded;
    const char* close_call;
  };
  // With a two-second reward, 0.5 s is too short and 2.2 s is enough. The spare 0.2 s absorbs the
  // rounding down when the time is turned into whole steps below.
  const Case cases[] = {{0.5f, false, "admob.rewarded.close early"},
                        {2.2f, true, "admob.rewarded.close watched"}};
  for (const Case& c : cases) {
    auto ad = sandbox->first().create_rewarded(kUnit);
    int rewards = 0;
    ad->user_earned_reward += [&](const ads::Reward&) { ++rewards; };
    ad->load();
    ASSERT_TRUE(engine->run_until([&] { return ad->is_loaded(); }, 60, testing::kStep));
    ad->show();
    step();
    ASSERT_TRUE(sandbox->full_screen());
    // One step has passed, so slightly less than 2 s remain, and rounding up still shows 2.
    EXPECT_EQ(reward_countdown_text(*sandbox->full_screen(), sandbox->reward_countdown()),
              "Reward in 2 s");
    step(static_cast<int>(c.watch_seconds / testing::kStep));
    tap(close_centre());
    // The tap closes the ad; this extra step gives the reward and close handlers their poll before
    // the counts are checked.
    step();
    EXPECT_FALSE(sandbox->full_screen()) << c.watch_seconds;
    EXPECT_EQ(rewards, c.rewarded ? 1 : 0) << c.watch_seconds;
    // Calls are not cleared between the cases, but each case looks for a different one, so 1 is
    // right for both.
    EXPECT_EQ(sandbox->count_calls(c.close_call), 1) << c.watch_seconds;
  }
}

TEST_F(AdScreenTest, CloseButtonIsKnownOnlyWhileAnAdIsUp) {
  EXPECT_FALSE(full_screen_close_button());
  show_interstitial();
  // The optional equals the rectangle only if it holds a value, so this checks both that the
  // button is known and where it is.
  EXPECT_EQ(full_screen_close_button(), full_screen_ad_layout().close_button);
}

// A phone's hunt in small: a button over the top half of the screen (where the first
// network's banner and rectangle go), the rifle's fire zone over the bottom half (the second
// network's banner), and the aim zone over all of it.
class Rifle : public FPSWeaponHandler {
 public:
  // Has to be set before the first shot, since Shoot writes straight through it. The fixture sets
  // it in the statement that adds the component.
  testing::EventLog* events = nullptr;
  void Shoot() override { events->add("shot"); }
};

class BannerTapTest : public testing::EngineTest {
 protected:
  BannerTapTest() {
    install_touch_input(*engine);
    sandbox = install_screen_and_sandbox(*engine);
    SceneObject& canvas = engine->create_object("Canvas");
    canvas.add<Canvas>();
    SceneObject& top = engine->create_object("TopButton", &canvas);
    // Anchors count up from the bottom of the screen, so a minimum y of 0.5 leaves the top half.
    // The zones below count pixels down from the top, so there the bottom half starts at y = 360.
    top.add<UIRect>().stretch().anchor_min = {0, 0.5f};
    top.add<Image>();
    top.add<Button>().add_listener([this] { events.add("button"); });

    SceneObject& player = engine->create_object("Player");
    player.add<Rifle>().events = &events;
    auto& zones = player.add<FPSTouchZones>();
    zones.fire_zone = {0, 360, 1280, 360};
    zones.aim_zone = {0, 0, 1280, 720};
    step();
  }

  void tap(Vec2 p) {
    input().push_pointer(p, true);
    step();
    input().push_pointer(p, false);
    step(2);  // the click's events come at the next poll
  }
  // Creates the network's banner or rectangle; `ready` lets it load and show.
  Rect put_up(ads::Network network, ads::AdKind kind, bool ready = true) {
    // The two networks differ in when the place is chosen. The first takes it at creation and the
    // banner appears once loaded; the second takes it in show(), which the load handler calls. A
    // click is reported as opening then closed by the first, and as did_click by the second.
    const bool rectangle = kind == ads::AdKind::rectangle;
    if (network == ads::Network::first) {
      first = sandbox->first().create_banner_view(
          kUnit, rectangle ? ads::BannerSize::medium_rectangle : ads::BannerSize::banner,
          rectangle ? ads::ScreenPosition::top_right : ads::ScreenPosition::top);
      first->opening += [this] { events.add("opening"); };
      first->closed += [this] { events.add("closed"); };
      first->load();
    } else {
      second = sandbox->second().create_ad_view("fb_banner_1",
                                                rectangle ? ads::SecondAdSize::rectangle_height_250
                                                          : ads::SecondAdSize::banner_height_50);
      second->did_click += [this] { events.add("did_click"); };
      // The flag is captured by value because this handler runs in a later poll, which can be
      // after put_up has returned.
      second->did_load += [this, rectangle] {
        second->show(rectangle ? ads::ScreenPosition::top_left : ads::ScreenPosition::bottom,
                     rectangle ? 300.f : 320.f);
      };
      second->load();
    }
    // The load stays pending, so the banner can still load and show during later steps of the
    // test.
    if (!ready) return {};
    // Enough frames for the 0.05 s latency and for the second network's show() in its load
    // handler.
    step(6);
    const auto banners = sandbox->banners();
    // ASSERT cannot be used in a function that returns a value, so a failed count is reported here
    // and an empty list gives an empty rectangle, which callers can test by its width. The count
    // of 1 means that no earlier banner may still be up.
    EXPECT_EQ(banners.size(), 1u);
    return banners.empty() ? Rect{} : banner_rect(banners.front());
  }
  // What reached the game or the ad since the last look.
  std::vector<std::string> taken() { return std::exchange(events.events, {}); }

  std::shared_ptr<ads::AdSandbox> sandbox;
  std::shared_ptr<ads::FirstBannerView> first;
  std::shared_ptr<ads::SecondAdView> second;
};

TEST_F(BannerTapTest, ATapOnABannerClicksItAndAHairOutsideIsTheGamesAsEver) {
  using N = ads::Network;
  using K = ads::AdKind;
  // What lies beside the ad depends on its half of the screen: the second network's banner is at
  // the bottom, over the fire zone, so a miss shoots; the other three are in the top half, so a
  // miss presses the button.
  struct Case {
    N network;
    K kind;
    const char* click_call;
    std::vector<std::string> ad_events;  // what the network's SDK reports for the click
    const char* beside;                  // what a tap just outside the ad does
  };
  const Case cases[] = {
      {N::first, K::banner, "admob.banner.click", {"opening", "closed"}, "button"},
      {N::first, K::rectangle, "admob.rectangle.click", {"opening", "closed"}, "button"},
      {N::second, K::banner, "fb.banner.click", {"did_click"}, "shot"},
      {N::second, K::rectangle, "fb.rectangle.click", {"did_click"}, "button"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.click_call);
    // The pointers stay set after destroy and dispose, so in the fourth case the first network's
    // view is destroyed a second time, which has to be harmless.
    if (first) first->destroy();  // one ad on screen at a time
    if (second) second->dispose();
    log.clear();
    const Rect r = put_up(c.network, c.kind);
    ASSERT_GT(r.width, 0);
    // Drops whatever loading and showing reported, so the next look holds the tap's events alone.
    taken();

    tap(r.center());
    EXPECT_EQ(sandbox->count_calls(c.click_call), 1);
    EXPECT_EQ(taken(), c.ad_events) << "no shot, no button: the tap was the ad's";
    const std::string what =
        std::string(ads::network_token(c.network)) + " " + std::string(ads::kind_name(c.kind));
    EXPECT_EQ(log.count("ads: tap on the " + what), 1);

    // Just below the ad (or beside it, for one at the bottom) the game has the tap.
    const bool at_bottom = r.y_max() >= static_cast<float>(screen().height);
    // Two pixels outside the edge. The top banner ends at 50, so the tap is at y = 52, and a
    // rectangle gives 252, both above the middle at 360. The bottom banner ends at 720 with no
    // room below, so its tap goes two pixels to the left, at x = 478.
    tap(at_bottom ? Vec2{r.x - 2, r.center().y} : Vec2{r.center().x, r.y_max() + 2});
    EXPECT_EQ(taken(), std::vector<std::string>{c.beside});
    EXPECT_EQ(sandbox->count_calls(c.click_call), 1);
  }
}

TEST_F(BannerTapTest, HiddenAndStillLoadingBannersTakeNothing) {
  const Rect r = put_up(ads::Network::first, ads::AdKind::banner);
  first->hide();
  tap(r.center());
  EXPECT_EQ(taken(), std::vector<std::string>{"button"});
  first->show();
  tap(r.center());
  EXPECT_EQ(taken(), (std::vector<std::string>{"opening", "closed"}));

  put_up(ads::Network::second, ads::AdKind::banner, /*ready=*/false);
  // The bottom banner will cover y from 670 to 720, so this point is inside it.
  const Vec2 bottom{640, 710};  // where it will be, once loaded and shown
  tap(bottom);
  EXPECT_EQ(taken(), std::vector<std::string>{"shot"});
  // The one click is from the tap after show(); the tap while the banner was hidden added none.
  EXPECT_EQ(sandbox->count_calls("admob.banner.click"), 1);
  EXPECT_EQ(sandbox->count_calls("fb.banner.click"), 0);
}

TEST_F(BannerTapTest, APressThatStartsOnTheBannerIsItsOwnEvenWhenDraggedOffIt) {
  const Rect r = put_up(ads::Network::second, ads::AdKind::banner);
  taken();
  input().push_pointer(r.center(), true);
  step();
  // The finger slides off the ad, over the fire zone and the button.
  for (float y : {600.f, 400.f, 200.f}) {
    // Both the relative mouse motion and the pointer position are fed, since either could turn the
    // view. The path crosses the fire zone at 600 and 400 and ends over the button at 200.
    input().push_mouse_move(0, -100);
    input().push_pointer_move({r.center().x, y});
    step(2);
    EXPECT_EQ(touch_input().get_axis("Mouse X"), 0.0f);
    EXPECT_EQ(touch_input().get_axis("Mouse Y"), 0.0f) << "the drag does not turn the view";
  }
  input().push_pointer({r.center().x, 200}, false);
  step(2);
  EXPECT_TRUE(taken().empty()) << "released elsewhere: no click, no shot, no button";
  EXPECT_EQ(sandbox->count_calls("fb.banner.click"), 0);

  // The next press away from the ad is the game's again, drag and all.
  input().push_pointer({640, 500}, true);
  step();
  input().push_pointer_move({700, 500});
  step(2);  // the zones feed the look for the frame after
  EXPECT_GT(touch_input().get_axis("Mouse X"), 0.0f);
  input().push_pointer({700, 500}, false);
  step();
  EXPECT_EQ(taken(), std::vector<std::string>{"shot"});
}

TEST_F(BannerTapTest, AFullScreenAdOverTheBannersKeepsTheWholeScreen) {
  const Rect r = put_up(ads::Network::first, ads::AdKind::banner);
  auto ad = sandbox->first().create_interstitial(kUnit);
  ad->load();
  ASSERT_TRUE(engine->run_until([&] { return ad->is_loaded(); }, 60, testing::kStep));
  ad->show();
  taken();
  // The banner is still loaded underneath, but the lookup must not find it while a full-screen ad
  // is up.
  EXPECT_FALSE(banner_at(r.center()));
  tap(r.center());
  EXPECT_TRUE(taken().empty());
  EXPECT_EQ(sandbox->count_calls("admob.banner.click"), 0);
  // The tap at {640, 25} is also clear of the close button, which starts at x = 1208, so the ad
  // stays.
  EXPECT_TRUE(sandbox->full_screen());
}

}  // namespace
}  // namespace hs
