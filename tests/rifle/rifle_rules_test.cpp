// The rifle's own rules in the gameplay scene: zoom steps and slider, reload with a finite
// reserve, bolt and reload timings, sound pitch, spread, switching rifles and HUD presses.
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "core/SavedProgress.h"
#include "platform/ad_sdk/ad_screen.h"
#include "platform/ad_sdk/ad_sdk.h"
#include "platform/audio/audio.h"
#include "platform/core/screen.h"
#include "platform/services/device.h"
#include "platform/ui/ui.h"
#include "rifle_scene.h"

namespace rifle_test {
namespace {

// Checks the rifle in the running gameplay scene: a test changes the Gun, the zoom slider or the
// engine's input, steps some frames, then reads the result back from the rifle, the HUD, the
// camera and the look controller. Zoom is the state these share, so several tests compare all its
// holders after one action. Times are game seconds found by stepping until the rifle is Ready,
// hence the tolerances of a few frames. The later fixtures leave the mission start to the test
// body, because the briefing or the platform has to be dealt with first.
class RifleRulesTest : public RifleSceneTest {
 protected:
  void SetUp() override { start_mission(1); }
  bool shown(const char* name) { return engine->find(name) != nullptr; }
  hs::Animation& get_anim() { return *gun().get_component<hs::Animation>(); }
  // Runs until the rifle is Ready again and returns the game seconds it took.
  double seconds_until_ready() {
    // Game time, not frames, is measured. The wait gives up after 2000 frames without failing, so
    // a rifle that never gets ready shows up as a far too long time in the caller's check.
    double start = engine->time().time;
    run_until([this] { return gun().gun_state() == Ready; }, 2000);
    return engine->time().time - start;
  }
};

TEST_F(RifleRulesTest, ZoomToggleStepsThroughTheLevelsAndBack) {
  // From unzoomed the toggle enters at index 1, not 0, and after the last level it puts the scope
  // away and resets the index. The four toggles end zoomed at index 1, which is where the
  // ZoomDelta calls below start: 2, 2, then 1, 0, 0.
  gun().ZoomFOVLists = {30, 15, 8};
  struct Step {
    bool zooming;
    int index;
  } expected[] = {{true, 1}, {true, 2}, {false, 0}, {true, 1}};
  ASSERT_FALSE(gun().Zooming);
  for (const Step& s : expected) {
    gun().ZoomToggle();
    EXPECT_EQ(gun().Zooming, s.zooming);
    EXPECT_EQ(gun().IndexZoom, s.index);
  }
  gun().ZoomDelta(1);
  gun().ZoomDelta(1);
  EXPECT_EQ(gun().IndexZoom, 2) << "ZoomDelta stops at the last level";
  gun().ZoomDelta(-1);
  gun().ZoomDelta(-1);
  gun().ZoomDelta(-1);
  EXPECT_EQ(gun().IndexZoom, 0);
}

// The player's zoomed look speed from Settings scales the rifle's own.
TEST_F(RifleSceneTest, TheStoredZoomedLookSpeedScalesTheScopesSensitivity) {
  // The setting is stored before the mission loads. RifleRulesTest would have started the mission
  // in SetUp already, so the bare scene fixture is used.
  SavedProgress::SetInt(SavedProgress::ZoomSensitivity, 50);
  start_mission(1);
  gun().mainSlider->set_value(1);
  step(2);
  // After two frames the field of view is still easing in, so the expected speed is worked out
  // from its value at this moment. A stored 50 then halves it.
  const float own =
      gun().MouseSensitive * ZoomedLookScale(main_camera().field_of_view, gun().fovTemp);
  EXPECT_NEAR(gun().mouse_sensitive_zoom(), own * 0.5f, 1e-4f);
  gun().mainSlider->set_value(0);
  step(3);
  EXPECT_FLOAT_EQ(motor().sensitivity_multiplier_x, gun().MouseSensitive) << "unzoomed: unchanged";
}

// Every way of zooming is one state: the rifle's zoom, the slider's value, the scope
// picture over the view and the crosshair agree after each action.
TEST_F(RifleRulesTest, ZoomActionsAndTheSliderAreOneState) {
  Gun& g = gun();
  g.ZoomFOVLists = {30, 15, 8};
  g.SetActive(true);
  hs::Slider& slider = *g.mainSlider.get();
  // The levels were replaced by hand, so the slider's range is matched to them. Value 0 is
  // unzoomed and value n is index n - 1, so 3 means index 2.
  slider.set_max_value(3);
  struct Case {
    const char* action;
    std::function<void()> act;
    bool zooming;
    int index;
  };
  // The cases are one chain: each starts from the state the one before left, so moving a row
  // changes what the later ones should expect. ZoomDelta enters the scope at index 0, unlike
  // ZoomToggle, and Zoom only hides the scope and brings it back, so index 2 survives two right
  // clicks.
  const std::vector<Case> cases = {
      {"first wheel step up", [&] { g.ZoomDelta(1); }, true, 0},
      {"wheel up", [&] { g.ZoomDelta(1); }, true, 1},
      {"wheel up", [&] { g.ZoomDelta(1); }, true, 2},
      {"wheel up at the last level", [&] { g.ZoomDelta(1); }, true, 2},
      {"right click puts the scope away", [&] { g.Zoom(); }, false, 2},
      {"right click brings it back at the same level", [&] { g.Zoom(); }, true, 2},
      {"wheel down", [&] { g.ZoomDelta(-1); }, true, 1},
      {"wheel down", [&] { g.ZoomDelta(-1); }, true, 0},
      {"last wheel step down", [&] { g.ZoomDelta(-1); }, false, 0},
      {"wheel down unzoomed", [&] { g.ZoomDelta(-1); }, false, 0},
      {"slider to the top", [&] { slider.set_value(3); }, true, 2},
      {"slider to the foot", [&] { slider.set_value(0); }, false, 2},
      {"slider one up", [&] { slider.set_value(1); }, true, 0},
      {"reload", [&] { g.Reload(); }, false, 0},
  };
  for (const Case& c : cases) {
    c.act();
    step(2);
    EXPECT_EQ(g.Zooming, c.zooming) << c.action;
    // The index is compared only while zoomed; the number in an unzoomed row is not checked.
    if (c.zooming) {
      EXPECT_EQ(g.IndexZoom, c.index) << c.action;
    }
    EXPECT_FLOAT_EQ(slider.value(), static_cast<float>(g.ZoomPosition())) << c.action;
    EXPECT_EQ(shown("crossHairOwnUse"), c.zooming) << c.action;
    EXPECT_EQ(shown("simpleAim"), !c.zooming) << c.action;
    EXPECT_EQ(motor().gun_camera->enabled(), !c.zooming)
        << c.action << ": the rifle hides in the scope";
  }
}

// A mouse count turns the picture by the same number of pixels at every magnification.
TEST_F(RifleRulesTest, ZoomedLookMovesThePictureAsFarAsUnzoomed) {
  Gun& g = gun();
  const float h = static_cast<float>(hs::screen().height);
  // Sends one vertical mouse count and turns the change of pitch into pixels at the middle of the
  // screen. With a height of 720 and a 60 degree view, a turn of 0.1 degrees is 0.001745 * 360 /
  // 0.577, about 1.09 pixels; at 15 degrees the same 1.09 pixels take only about 0.023 degrees.
  auto pixels_per_count = [&] {
    const float fov = main_camera().field_of_view;
    const float before = motor().pitch();
    hs::input().push_mouse_move(0, 1);
    step();
    const float turned = std::abs(motor().pitch() - before) * hs::kDeg2Rad;
    return std::tan(turned) * (h / 2) / std::tan(fov * hs::kDeg2Rad / 2);
  };
  motor().set_look(0, 0);
  step();
  const float unzoomed = pixels_per_count();
  // This is the divisor below, so a mouse that hardly turns the view must stop the test here.
  ASSERT_GT(unzoomed, 0.5f);
  for (int level = 0; level < static_cast<int>(g.ZoomFOVLists.size()); ++level) {
    g.mainSlider->set_value(static_cast<float>(level + 1));
    // At a tenth of the gap per frame, 90 frames leave 0.9^90 of it, less than a ten-thousandth.
    step(90);  // the field of view has eased in
    EXPECT_NEAR(pixels_per_count() / unzoomed, 1.0f, 0.05f) << "level " << level;
  }
}

TEST_F(RifleRulesTest, SliderAboveZeroZoomsAndExactlyZeroSwapsBack) {
  hs::Slider& slider = *gun().mainSlider.get();
  EXPECT_FLOAT_EQ(slider.max_value(), static_cast<float>(gun().ZoomFOVLists.size()));
  slider.set_value(2);
  // No frame is stepped before these checks: setting the slider has to switch zoom, crosshair and
  // music by itself.
  EXPECT_TRUE(gun().Zooming);
  EXPECT_EQ(gun().IndexZoom, 1);
  EXPECT_TRUE(shown("crossHairOwnUse"));
  EXPECT_FALSE(shown("simpleAim"));
  EXPECT_TRUE(hud().slidermusic->active_self());
  EXPECT_FALSE(hud().gameplaymusic->active_self());

  float fov = main_camera().field_of_view;
  float z = gun().ZoomFOVLists[1];
  step();
  // One frame closes a tenth of the gap to the level's field of view: from 60 toward 15 it would
  // reach 55.5. The old value must therefore be read before the step.
  EXPECT_NEAR(main_camera().field_of_view, fov + (z - fov) / 10, 0.01f);
  // The rifle's own MouseSensitive and the stored setting are left out, so this holds only while
  // their product is 1.
  EXPECT_NEAR(gun().mouse_sensitive_zoom(),
              ZoomedLookScale(main_camera().field_of_view, gun().fovTemp), 1e-5f);
  EXPECT_FLOAT_EQ(motor().sensitivity_multiplier_x, gun().mouse_sensitive_zoom());
  EXPECT_TRUE(motor().scope_noise);

  slider.set_value(0);
  EXPECT_FALSE(gun().Zooming);
  EXPECT_FALSE(shown("crossHairOwnUse"));
  EXPECT_TRUE(shown("simpleAim"));
  EXPECT_FALSE(hud().slidermusic->active_self());
  EXPECT_TRUE(hud().gameplaymusic->active_self());
}

TEST_F(RifleRulesTest, FiniteReserveLastsThreeReloads) {
  Gun& g = gun();
  g.InfinityAmmo = false;
  g.AmmoPack = 90;
  g.ClipSize = 30;
  for (int reload = 1; reload <= 3; ++reload) {
    // Nothing is fired between reloads, yet each one takes a full 30 from the reserve: 90, 60, 30,
    // 0.
    g.Reload();
    step();
    // Without this check a reload that never began would end the wait below at once and look
    // finished.
    ASSERT_EQ(g.gun_state(), Reloading);
    seconds_until_ready();
    EXPECT_EQ(g.Clip, 30);
    EXPECT_EQ(g.AmmoPack, 90 - 30 * reload);
  }
  g.Reload();
  // The state is checked on every frame, so even a short spell of Reloading is caught.
  for (int i = 0; i < 60; ++i) {
    step();
    ASSERT_NE(g.gun_state(), Reloading) << "nothing left to reload";
  }
  // The clip held 30 after the third reload; asking for a fourth with an empty reserve leaves it
  // at 0.
  EXPECT_EQ(g.Clip, 0);
  EXPECT_EQ(g.AmmoPack, 0);
}

TEST_F(RifleRulesTest, ReloadAndBoltTakeTheirClipTimes) {
  Gun& g = gun();
  float reload_length = get_anim().state("Reload")->length();
  g.Reload();
  // The rifle is ready after 0.8 of the clip, so a 1.5 s clip gives 1.2 s. The state is only seen
  // at whole frames, hence the slack of three steps.
  EXPECT_NEAR(seconds_until_ready(), 0.8 * reload_length, 3 * hs::testing::kStep);

  // Fire once and hold the trigger: the next shot waits for the cool-down and the bolt.
  float bolt_length = get_anim().state("Bolt")->length();
  std::set<hs::SceneObject*> bullets;
  double first = -1, second = -1;
  hs::input().push_key(hs::Key::left_ctrl, true);
  for (int i = 0; i < 240 && second < 0; ++i) {
    step();
    // A bullet stays live over many frames; insert reports true only the first time it is met, so
    // each shot is timed once. The first new bullet fills first, the next fills second and ends
    // the loop.
    if (hs::SceneObject* b = g.live_bullet(); b && bullets.insert(b).second)
      (first < 0 ? first : second) = engine->time().time;
  }
  hs::input().push_key(hs::Key::left_ctrl, false);
  ASSERT_GE(second, 0);
  // With a cool-down of 0.5 s and a bolt clip of 0.6 s the shots would be 0.5 + 0.54 = 1.04 s
  // apart.
  EXPECT_NEAR(second - first, g.CooldownTime + 0.9 * bolt_length, 4 * hs::testing::kStep);
}

TEST_F(RifleRulesTest, PitchFollowsTimeButNeverDropsUnderOneHalf) {
  hs::AudioSource& source = *gun().get_component<hs::AudioSource>();
  // 0.01 is raised to the floor of 0.5, while 0.7 and 1.0 pass through unchanged.
  for (float scale : {0.01f, 0.7f, 1.0f}) {
    engine->time().time_scale = scale;
    step();
    EXPECT_FLOAT_EQ(source.pitch, std::max(scale, 0.5f)) << "time scale " << scale;
  }
}

TEST_F(RifleRulesTest, SpreadThreeGivesOffsetsFromMinusThreeToTwo) {
  Gun& g = gun();
  g.Spread = 3;
  // So many bullets from one shot make it practically certain that each of the six offsets turns
  // up on both axes.
  g.BulletNum = 300;
  // The aim is straight along +Z, so a bullet's sideways and upward parts come from the spread
  // alone.
  aim_at(eye() + hs::Vec3{0, 0, 100});
  g.Shoot();
  std::set<int> xs, ys;
  for (hs::SceneObject* b : engine->find_all_with_tag("Bullet")) {
    // Dividing by z undoes the normalising. Offsets of -3 sideways and 2 forward give -0.003 /
    // 1.002, or -2.994 after scaling, which rounds back to -3.
    hs::Vec3 f = b->transform().forward();
    // Forward was (0.001 r1, 0.001 r2, 1 + 0.001 r3) before it became a rotation.
    xs.insert(static_cast<int>(std::lround(f.x / f.z * 1000.0f)));
    ys.insert(static_cast<int>(std::lround(f.y / f.z * 1000.0f)));
  }
  std::set<int> expected{-3, -2, -1, 0, 1, 2};
  EXPECT_EQ(xs, expected);
  EXPECT_EQ(ys, expected);
}

TEST_F(RifleRulesTest, SwitchingFromTheLastRifleWrapsToTheFirst) {
  GunHanddle& holder = *engine->find_component<GunHanddle>();
  // The list is rebuilt from every Gun in the scene, so the wrap is tried over all six rifles and
  // not just the owned ones.
  holder.Guns.clear();
  for (auto& o : engine->objects())
    if (Gun* g = o->get_component<Gun>()) holder.Guns.emplace_back(g);
  ASSERT_EQ(holder.Guns.size(), 6u);
  holder.SwitchGun(5);
  EXPECT_EQ(holder.CurrentGun.get(), holder.Guns[5].get());
  holder.SwitchGun();
  EXPECT_EQ(holder.GunIndex, 0);
  EXPECT_TRUE(holder.Guns[0]->object().active_self());
  EXPECT_FALSE(holder.Guns[5]->object().active_self());
  EXPECT_FLOAT_EQ(holder.mainSlider->max_value(),
                  static_cast<float>(holder.Guns[0]->ZoomFOVLists.size()));
  holder.SwitchGun(9);
  EXPECT_EQ(holder.CurrentGun.get(), holder.Guns[0].get()) << "out of range keeps the rifle";
}

TEST_F(RifleRulesTest, PressingAHudButtonNeverFires) {
  hs::SceneObject* pause = engine->find("PauseButton");
  ASSERT_NE(pause, nullptr);
  hs::ui::click(*pause->get_component<hs::Button>());
  step(2);
  EXPECT_EQ(gun().live_bullet(), nullptr);
  // Ready is checked as well as the bullet, so a shot whose bullet is already gone would still be
  // noticed.
  EXPECT_EQ(gun().gun_state(), Ready);
}

// Pointing at the briefing's OK (or at pause's buttons) moves the mouse: the view the hunt
// starts in, and comes back to, is the one the hunter left.
class FrozenLookTest : public RifleSceneTest {};

TEST_F(FrozenLookTest, TheMouseOnTheBriefingAndPausePanelsLeavesTheViewAlone) {
  // start_mission would confirm the briefing, and here it has to stay open while the mouse moves.
  GlobalScripts::CurrLevelIndex = 1;
  engine->load_scene_now(scenes::kGameplayName);
  step(3);
  const float pitch = motor().pitch(), yaw = motor().yaw();
  for (int i = 0; i < 20; ++i) {
    hs::input().push_mouse_move(25, 30);
    step();
  }
  hud().OnObjectiveOk();
  // The first live frame matters: movement saved up while the panel was open would turn the view
  // here.
  step();
  EXPECT_FLOAT_EQ(motor().pitch(), pitch);
  EXPECT_FLOAT_EQ(motor().yaw(), yaw);

  hud().OnTapPause();
  for (int i = 0; i < 20; ++i) {
    hs::input().push_mouse_move(-25, -30);
    step();
  }
  hud().OnTapResume();
  step();
  EXPECT_FLOAT_EQ(motor().pitch(), pitch);
  EXPECT_FLOAT_EQ(motor().yaw(), yaw);
  // Without this last move the test would also pass with a mouse that never turns the view.
  hs::input().push_mouse_move(5, 0);
  step();
  EXPECT_NE(motor().yaw(), yaw) << "the hunt looks again";
}

class PhoneRifleTest : public RifleSceneTest {
 protected:
  // The platform is set before the test body loads the scene, which then gets touch zones in place
  // of the input layer. The destructor puts desktop back, or later tests in the same process would
  // run as a phone.
  PhoneRifleTest() { hs::set_platform_kind(hs::PlatformKind::android); }
  ~PhoneRifleTest() override { hs::set_platform_kind(hs::PlatformKind::desktop); }
};

TEST_F(PhoneRifleTest, TheFireZoneShootsAndTheZoomSliderDoesNot) {
  start_mission(1);
  hs::SceneObject& rig = motor().object();
  ASSERT_NE(rig.get_component<hs::FPSTouchZones>(), nullptr);
  EXPECT_EQ(rig.get_component<hs::FPSInputLayer>(), nullptr);
  hs::Rect fire = rig.get_component<hs::FPSTouchZones>()->fire_zone;
  hs::Rect slider = hs::ui::screen_rect(*engine->find("ZoomSlider"));
  // Screen y grows downward, so this point is 10 pixels above the slider's lower edge.
  hs::Vec2 both{slider.center().x, slider.y_max() - 10};
  ASSERT_TRUE(fire.contains(both)) << "the slider's foot lies in the fire zone";
  hs::ui::click_at(both);
  step(2);
  EXPECT_EQ(gun().live_bullet(), nullptr) << "a touch on the slider is the slider's";
  // A tap in the zone's lower left corner does fire, so the silence above was not a dead zone.
  hs::ui::click_at({fire.x + 10, fire.y_max() - 10});
  step(2);
  EXPECT_NE(gun().live_bullet(), nullptr);
}

// The networks' ads lie over the phone's HUD: the first network's rectangle over the pause
// button, the second network's banner over the aim zone. What starts on them is theirs.
TEST_F(PhoneRifleTest, AdsOverTheHudTakeTheTapsAndDragsThatStartOnThem) {
  start_mission(1);
  hs::ads::SandboxSettings quick;
  // The short latency lets both ads load within the ten frames stepped below.
  quick.latency = 0.05;
  auto sandbox = std::make_shared<hs::ads::AdSandbox>(quick);
  hs::ads::install_backend(sandbox);
  auto rectangle = sandbox->first().create_banner_view("ca-app-pub-1234567890123456/1111111111",
                                                       hs::ads::BannerSize::medium_rectangle,
                                                       hs::ads::ScreenPosition::top_right);
  rectangle->load();
  auto banner =
      sandbox->second().create_ad_view("fb_banner_1", hs::ads::SecondAdSize::banner_height_50);
  // The handler is attached before load is called, and the banner is shown only once it has
  // loaded.
  banner->did_load += [&] { banner->show(hs::ads::ScreenPosition::bottom, 320); };
  banner->load();
  step(10);
  // The strip is later taken as banners()[1], so both must be up, with the rectangle first.
  ASSERT_EQ(sandbox->banners().size(), 2u);

  const hs::Vec2 pause = hs::ui::screen_rect(*engine->find("PauseButton")).center();
  ASSERT_TRUE(hs::banner_at(pause)) << "the rectangle covers the pause button";
  hs::ui::click_at(pause);
  step(3);
  EXPECT_FALSE(hud().pausedPanel.get()->active_self()) << "the tap was the rectangle's";
  EXPECT_EQ(sandbox->count_calls("admob.rectangle.click"), 1);

  // A drag that starts on the banner does not turn the view; the same drag above it does.
  const hs::Rect strip = hs::banner_rect(sandbox->banners()[1]);
  ASSERT_EQ(strip.y_max(), static_cast<float>(hs::screen().height));
  // Both drags go 120 pixels right in three moves; only the starting height differs. A larger y is
  // lower on the screen, so y > strip.y picks out the one on the banner.
  for (float y : {strip.center().y, strip.y - 40}) {
    const float yaw = motor().yaw();
    hs::input().push_pointer({strip.center().x, y}, true);
    step();
    for (int i = 1; i <= 3; ++i) {
      hs::input().push_pointer_move({strip.center().x + 40.0f * static_cast<float>(i), y});
      step();
    }
    hs::input().push_pointer({strip.center().x + 120, y}, false);
    step();
    const bool on_banner = y > strip.y;
    if (on_banner)
      EXPECT_FLOAT_EQ(motor().yaw(), yaw);
    else
      EXPECT_GT(motor().yaw(), yaw + 1.0f);
  }
  EXPECT_EQ(gun().live_bullet(), nullptr);

  // Hidden, the rectangle leaves the pause button to the player.
  rectangle->hide();
  hs::ui::click_at(pause);
  step(3);
  EXPECT_TRUE(hud().pausedPanel.get()->active_self());
}

}  // namespace
}  // namespace rifle_test
