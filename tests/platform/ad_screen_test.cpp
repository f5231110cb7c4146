// Where sandbox ads sit on screen, and the player's taps and back key while a full-screen
// ad covers the game.
#include "platform/ad_screen.h"

#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "platform/ui.h"

namespace hs {
namespace {

namespace ads = hs::ads;

const std::string kUnit = "ca-app-pub-1234567890123456/1111111111";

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
  const Case cases[] = {
      {{1280, 720}, {1208, 16, 56, 56}, {16, 16, 300, 44}},
      {{1920, 1080}, {1812, 24, 84, 84}, {24, 24, 450, 66}},
  };
  for (const Case& c : cases) {
    const FullScreenAdLayout l = full_screen_ad_layout(c.screen);
    const std::string at = std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height);
    EXPECT_EQ(l.screen, Rect(0, 0, static_cast<float>(c.screen.width),
                             static_cast<float>(c.screen.height)))
        << at;
    EXPECT_EQ(l.close_button, c.close) << at;
    EXPECT_EQ(l.countdown, c.countdown) << at;
    // The panel is centred, inside the window, and below the controls.
    EXPECT_FLOAT_EQ(l.panel.center().x, c.screen.width / 2.0f) << at;
    EXPECT_GT(l.panel.width, c.screen.width / 2.0f) << at;
    EXPECT_GE(l.panel.y, l.close_button.y_max()) << at;
    EXPECT_LE(l.panel.y_max(), static_cast<float>(c.screen.height)) << at;
  }
}

TEST(AdScreenLayout, CountdownTextRoundsUpUntilTheRewardIsEarned) {
  ads::FullScreenAd rewarded{ads::Network::first, ads::AdKind::rewarded, kUnit, "", true, 0, 5};
  ads::FullScreenAd plain{ads::Network::first, ads::AdKind::interstitial, kUnit, "", false, 0, 0};
  EXPECT_EQ(reward_countdown_text(rewarded, 5.0), "Reward in 5 s");
  EXPECT_EQ(reward_countdown_text(rewarded, 4.01), "Reward in 5 s");
  EXPECT_EQ(reward_countdown_text(rewarded, 0.2), "Reward in 1 s");
  EXPECT_EQ(reward_countdown_text(rewarded, 0.0), "Reward earned");
  EXPECT_EQ(reward_countdown_text(plain, 0.0), "");
}

// The game's facilities as a run installs them, a sandbox with quick loads, and a game
// button under where the full-screen ad will be.
class AdScreenTest : public testing::EngineTest {
 protected:
  AdScreenTest() {
    set_screen_size(1280, 720);
    install_ui(*engine);
    ads::ensure_ad_system(*engine);
    install_ad_screen(*engine);
    ads::SandboxSettings settings;
    settings.latency = 0.05;
    settings.reward_seconds = 2.0;
    sandbox = std::make_shared<ads::AdSandbox>(settings);
    ads::install_backend(sandbox);

    SceneObject& canvas = engine->create_object("Canvas");
    canvas.add<Canvas>();
    SceneObject& o = engine->create_object("GameButton", &canvas);
    o.add<UIRect>().stretch();  // the whole screen: any tap that leaks would click it
    o.add<Image>();
    game_button = &o.add<Button>();
    game_button->add_listener([this] { events.add("game button"); });
  }

  void tap(Vec2 p) {
    input().push_pointer(p, true);
    step();
    input().push_pointer(p, false);
    step();
  }
  void show_interstitial() {
    interstitial = sandbox->first().create_interstitial(kUnit);
    interstitial->closed += [this] { events.add("closed"); };
    interstitial->load();
    ASSERT_TRUE(engine->run_until([&] { return interstitial->is_loaded(); }, 60, testing::kStep));
    interstitial->show();
    ASSERT_TRUE(sandbox->full_screen());
  }
  Vec2 close_centre() const { return full_screen_close_button().value_or(Rect{}).center(); }

  std::shared_ptr<ads::AdSandbox> sandbox;
  std::shared_ptr<ads::FirstInterstitialAd> interstitial;
  Button* game_button = nullptr;
};

TEST_F(AdScreenTest, TapsUnderTheAdNeverReachTheGameAndCloseClosesIt) {
  show_interstitial();
  const FullScreenAdLayout l = full_screen_ad_layout();
  tap({l.panel.x + 5, l.panel.y_max() - 5});    // the ad body
  tap({4, static_cast<float>(screen().height) - 4});  // the dimmed game beside the panel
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
  EXPECT_FALSE(sandbox->full_screen());
  EXPECT_FALSE(input().get_button_up("Fire1")) << "the closing tap is the ad's, not the rifle's";
  step();
  EXPECT_EQ(events.count("closed"), 1);
  EXPECT_EQ(sandbox->count_calls("admob.interstitial.close watched"), 1);
  EXPECT_EQ(log.count("ads: tap on the admob interstitial"), 1);
  EXPECT_EQ(log.count("ads: the close button closes the admob interstitial"), 1);
  EXPECT_EQ(events.count("game button"), 0);

  // With the ad gone the game has its input back.
  tap({640, 360});
  EXPECT_EQ(events.count("game button"), 1);
}

TEST_F(AdScreenTest, PressOnTheCloseButtonReleasedElsewhereDoesNothing) {
  show_interstitial();
  input().push_pointer(close_centre(), true);
  step();
  input().push_pointer({640, 360}, false);
  step();
  EXPECT_TRUE(sandbox->full_screen());
  EXPECT_EQ(sandbox->count_calls("admob.interstitial.click"), 0);
}

TEST_F(AdScreenTest, BackKeyClosesTheAdAndItsReleaseStaysWithTheAd) {
  show_interstitial();
  input().push_key(Key::escape, true);
  step();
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
  input().push_key(Key::left_ctrl, true);
  step();
  ASSERT_TRUE(input().get_button("Fire1"));
  show_interstitial();
  step();
  EXPECT_FALSE(input().get_button("Fire1"));
  input().push_key(Key::escape, true);
  input().push_key(Key::escape, false);
  step(2);
  ASSERT_FALSE(sandbox->full_screen());
  EXPECT_FALSE(input().get_button("Fire1")) << "held since before the ad: still the ad's";
  input().push_key(Key::left_ctrl, false);
  step();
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
    EXPECT_EQ(reward_countdown_text(*sandbox->full_screen(), sandbox->reward_countdown()),
              "Reward in 2 s");
    step(static_cast<int>(c.watch_seconds / testing::kStep));
    tap(close_centre());
    step();
    EXPECT_FALSE(sandbox->full_screen()) << c.watch_seconds;
    EXPECT_EQ(rewards, c.rewarded ? 1 : 0) << c.watch_seconds;
    EXPECT_EQ(sandbox->count_calls(c.close_call), 1) << c.watch_seconds;
  }
}

TEST_F(AdScreenTest, CloseButtonIsKnownOnlyWhileAnAdIsUp) {
  EXPECT_FALSE(full_screen_close_button());
  show_interstitial();
  EXPECT_EQ(full_screen_close_button(), full_screen_ad_layout().close_button);
}

}  // namespace
}  // namespace hs
