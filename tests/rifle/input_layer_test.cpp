// The first-person input layers: what mouse, keys and touch zones ask of the rifle holder.
#include <cmath>

#include "common/engine_fixture.h"
#include "kits/fps_controller.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace {

hs::testing::EventLog* g_events = nullptr;

class RecordingHolder : public hs::FPSWeaponHandler {
 public:
  void Shoot() override { g_events->add("Shoot"); }
  void Zoom() override { g_events->add("Zoom"); }
  void ZoomToggle() override { g_events->add("ZoomToggle"); }
  void ZoomAdjust(int d) override { g_events->add("ZoomAdjust " + std::to_string(d)); }
  void Reload() override { g_events->add("Reload"); }
  void SwitchGun() override { g_events->add("SwitchGun"); }
  void HoldBreath(int hold) override { g_events->add("HoldBreath " + std::to_string(hold)); }
  void OffsetAdjust(hs::Vec2 a) override {
    g_events->add("OffsetAdjust " + std::to_string(static_cast<int>(a.x)) + "," +
                  std::to_string(static_cast<int>(a.y)));
  }
};

class InputLayerTest : public hs::testing::EngineTest {
 protected:
  InputLayerTest() {
    g_events = &events;
    hs::install_ui(*engine);
    hs::SceneObject& player = engine->create_object("Player");
    player.add<RecordingHolder>();
    player.add<hs::FPSInputLayer>();
    zones = &player.add<hs::FPSTouchZones>();
    zones->fire_zone = {1000, 400, 200, 200};
    zones->zoom_zone = {1000, 100, 200, 200};
    step();
  }
  ~InputLayerTest() override { g_events = nullptr; }
  hs::Input& in() { return hs::input(); }
  hs::FPSTouchZones* zones = nullptr;
};

TEST_F(InputLayerTest, KeysWheelAndButtonsReachTheHolder) {
  struct Case {
    hs::Key key;
    const char* call;
  } cases[] = {{hs::Key::r, "Reload"},
               {hs::Key::q, "SwitchGun"},
               {hs::Key::z, "OffsetAdjust 0,-1"},
               {hs::Key::x, "OffsetAdjust 0,1"},
               {hs::Key::c, "OffsetAdjust -1,0"},
               {hs::Key::v, "OffsetAdjust 1,0"},
               {hs::Key::left_alt, "Zoom"}};
  for (const Case& c : cases) {
    events.events.clear();
    in().push_key(c.key, true);
    step();
    in().push_key(c.key, false);
    step();
    EXPECT_EQ(events.events, std::vector<std::string>{c.call}) << c.call;
  }
  events.events.clear();
  in().push_wheel(-1);
  step();
  in().push_wheel(2);
  step();
  EXPECT_EQ(events.events, (std::vector<std::string>{"ZoomAdjust -1", "ZoomAdjust 1"}));

  events.events.clear();
  in().push_key(hs::Key::left_ctrl, true);
  step(3);
  in().push_key(hs::Key::left_ctrl, false);
  step();
  EXPECT_EQ(events.count("Shoot"), 3) << "fire is asked for every frame it is held";

  // The breath is held from the press of either Shift to its release, told once each way,
  // and a second Shift pressed meanwhile changes nothing.
  events.events.clear();
  in().push_key(hs::Key::left_shift, true);
  step(2);
  in().push_key(hs::Key::right_shift, true);
  step();
  in().push_key(hs::Key::left_shift, false);
  step();
  in().push_key(hs::Key::right_shift, false);
  step(2);
  EXPECT_EQ(events.events, (std::vector<std::string>{"HoldBreath 1", "HoldBreath 0"}));
}

TEST_F(InputLayerTest, TouchZonesFireOnPressAndStepTheZoomOnRelease) {
  in().push_pointer({1100, 500}, true);
  step();
  EXPECT_EQ(events.count("Shoot"), 2) << "the fire zone, and the press as Fire1";
  in().push_pointer({1100, 500}, false);
  in().push_pointer({1100, 200}, true);
  step();
  EXPECT_EQ(events.count("ZoomToggle"), 0) << "the zoom zone answers the release";
  in().push_pointer({1100, 200}, false);
  step();
  EXPECT_EQ(events.count("ZoomToggle"), 1);
}

}  // namespace

namespace {

class ControllerTest : public hs::testing::EngineTest {
 protected:
  ControllerTest() {
    hs::SceneObject& player = engine->create_object("Player");
    motor = &player.add<hs::FPSController>();
    motor->walk_enabled = false;
    hs::SceneObject& view = engine->create_object("View", &player);
    motor->view = &view;
    motor->gun_camera = &engine->create_object("GunCamera", &view).add<hs::Camera>();
    step();
  }
  hs::FPSController* motor = nullptr;
};

TEST_F(ControllerTest, LookFollowsTheMouseScaledByTheRifle) {
  hs::input().push_mouse_move(10, 0);
  step();
  float full = motor->yaw();
  EXPECT_GT(full, 0.0f);
  EXPECT_FLOAT_EQ(motor->look_change().y, full);
  motor->sensitivity_multiplier_x = 0.25f;
  hs::input().push_mouse_move(10, 0);
  step();
  EXPECT_NEAR(motor->yaw() - full, full * 0.25f, 1e-4f);
}

// Puts the body where a mission wants it in a start step of its own, as the mission puts
// the hunter on the stand.
class Placer : public hs::Component {
 public:
  hs::Ref<hs::SceneObject> body;
  float yaw = 0.0f;
  void on_start() override { body->transform().set_rotation(hs::Quat::euler(0, yaw, 0)); }
};

float heading_of(const hs::SceneObject& o) {
  const hs::Vec3 f = o.transform().forward();
  return std::atan2(f.x, f.z) * hs::kRad2Deg;
}

TEST_F(ControllerTest, ABodyTurnedByOthersIsLookedFromAndNotTurnedBack) {
  // A hunter whose controller starts before the mission turns him (start steps run in
  // creation order): the first frame looks from the mission's heading.
  hs::SceneObject& hunter = engine->create_object("Hunter");
  auto& own = hunter.add<hs::FPSController>();
  own.walk_enabled = false;
  auto& placer = engine->create_object("Mission").add<Placer>();
  placer.body = &hunter;
  placer.yaw = -35.0f;
  step();
  step();
  EXPECT_NEAR(heading_of(hunter), -35.0f, 1e-3f);
  // A turn while the hunt runs (a restart, a switch of hunter) holds too, and the mouse
  // looks on from it.
  hunter.transform().set_rotation(hs::Quat::euler(0, 120.0f, 0));
  step();
  EXPECT_NEAR(heading_of(hunter), 120.0f, 1e-3f);
  hs::input().push_mouse_move(10, 0);
  step();
  EXPECT_GT(heading_of(hunter), 120.5f) << "the mouse turns on from the new heading";
}

TEST_F(ControllerTest, RecoilLiftsTheMuzzleAndSettlesBackOnTheAim) {
  motor->set_look(4.0f, 30.0f);
  step();
  motor->recoil = 10;
  step();
  EXPECT_LT(motor->view_pitch(), 4.0f - 5.0f) << "the kick lifts the view";
  EXPECT_FLOAT_EQ(motor->pitch(), 4.0f) << "the aim itself stays";
  step(30);  // half a second
  EXPECT_NEAR(motor->recoil, 0.0f, 0.05f);
  EXPECT_NEAR(motor->view_pitch(), 4.0f, 0.05f) << "the view is back on the aim";
  const float x = motor->view->transform().local_euler_angles().x;
  EXPECT_NEAR(x > 180 ? x - 360 : x, 4.0f, 0.7f) << "the camera shows the aim (scope drift aside)";
}

// A held breath steadies the scope while the lungs last; spent, the drift returns until
// the hunter breathes again, and the breath comes back more slowly than it went.
TEST_F(ControllerTest, AHeldBreathLastsItsSecondsAndRefills) {
  motor->breath_seconds = 2.0f;
  motor->breath_hold = 1;
  step(60);  // one second
  EXPECT_NEAR(motor->breath_left(), 0.5f, 0.03f);
  EXPECT_GT(motor->breath_steadiness(), 0.9f);
  step(90);
  EXPECT_FLOAT_EQ(motor->breath_left(), 0.0f);
  step(60);
  EXPECT_LT(motor->breath_steadiness(), 0.05f) << "spent: the scope drifts again";
  EXPECT_FLOAT_EQ(motor->breath_left(), 0.0f) << "no refill while the key is held";
  motor->breath_hold = 0;
  step(60);
  EXPECT_NEAR(motor->breath_left(), 1.0f / 3.0f, 0.03f);
  step(240);
  EXPECT_FLOAT_EQ(motor->breath_left(), 1.0f);
}

TEST_F(ControllerTest, HideGunSwitchesTheRifleCamera) {
  motor->HideGun(false);
  EXPECT_FALSE(motor->gun_camera->enabled());
  motor->HideGun(true);
  EXPECT_TRUE(motor->gun_camera->enabled());
}

// On the player's rig the zones come after the controller, so they feed it for the next frame.
TEST_F(ControllerTest, ZonesAddedAfterTheControllerStillTurnAndWalkIt) {
  auto& zones = motor->object().add<hs::FPSTouchZones>();
  zones.aim_zone = {400, 0, 400, 720};
  zones.move_zone = {0, 360, 300, 360};
  motor->walk_enabled = true;
  step();
  hs::input().push_pointer({500, 300}, true);
  step();
  hs::input().push_pointer_move({540, 300});
  step(2);
  EXPECT_GT(motor->yaw(), 1.0f) << "a drag in the aim zone turns the view";
  hs::input().push_pointer({540, 300}, false);
  hs::input().push_pointer({290, 370}, true);  // the move zone's far right, at its top
  step(2);
  EXPECT_GT(motor->move_direction().x, 0.5f);
  EXPECT_GT(motor->move_direction().z, 0.5f);
  hs::input().push_pointer({290, 370}, false);
  step(2);
  EXPECT_EQ(motor->move_direction().x, 0.0f);
}

}  // namespace
