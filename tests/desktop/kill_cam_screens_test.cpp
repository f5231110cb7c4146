// The last shot of a mission as the player sees it, drawn off screen by the real game: the
// animal in the scope, the ride behind the bullet, the impact watched from beside the
// animal, and the success panel. With HUNTSCOPE_TEST_SHOTS=DIR the pictures are kept
// (hunt-scope, hunt-ride, hunt-impact, hunt-success, hunt-paused): the README's pictures
// of the hunt are these.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "animals/DamageManager.h"
#include "desktop/offscreen_fixture.h"
#include "kits/action_camera.h"
#include "kits/animal_ai.h"
#include "kits/fps_controller.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "platform/animation/animation.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/navigation/navigation.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "rifle/Gun.h"

namespace hs::testing {
namespace {

class KillCamScreensTest : public OffscreenGameTest {
 protected:
  // The first mission (one animal to take) in the desert, the briefing confirmed.
  void first_mission() {
    app::Options options = run(scenes::kGameplayName);
    options.mission = 0;
    options.environment = 2;
    options.confirm_briefing = true;
    start(options);
    if (HasFatalFailure()) return;
    game_->frames(40);
  }
  Engine& engine() { return game_->engine(); }
  Gun& gun() { return *Gun::instance.get().get(); }
  GamePlay_UI_Handler_Tarn& hud() { return *GamePlay_UI_Handler_Tarn::instance.get().get(); }
  FPSController& motor() { return *engine().find_component<FPSController>(); }
  Vec3 eye() { return gun().NormalCamera->transform().position(); }
  Input& in() { return install_input(engine()); }

  // The first animal stands still and side-on `distance` metres down the view; the others
  // are sent far off, out of the line of fire.
  DamageManager& place_target(float distance) {
    std::vector<DamageManager*> all = engine().find_components<DamageManager>();
    const Vec3 ahead = eye() + motor().transform().forward() * distance;
    for (std::size_t i = 1; i < all.size(); ++i)
      all[i]->transform().set_position(ahead + Vec3{3000.0f + 50.0f * static_cast<float>(i), 0, 0});
    DamageManager& target = *all.front();
    const Terrain* ground = Terrain::active();
    const float floor = ground ? ground->sample_height(ahead) : eye().y - 1.5f;
    target.transform().set_position({ahead.x, floor, ahead.z});
    target.transform().set_rotation(Quat::euler(0, 90, 0));
    if (auto* ai = target.get_component<AnimalAI>()) ai->set_enabled(false);
    if (auto* agent = target.get_component<NavMeshAgent>()) agent->set_enabled(false);
    return target;
  }
  Vec3 body_of(DamageManager& animal) {
    SceneObject* found = nullptr;
    animal.object().walk_mut([&](SceneObject& o) {
      if (!found && o.name() == "Body" && o.get_component<Collider>()) found = &o;
    });
    return found ? found->transform().position() : animal.transform().position();
  }
  // Turns the view onto `point`. Through the scope the view sits a little off the look it
  // is given (the sight's nudge, the rifle's sway): the aim is corrected by what it shows.
  void aim_at(Vec3 point) {
    const auto angles = [](Vec3 d) {
      return Vec2{-std::asin(d.y) * kRad2Deg, std::atan2(d.x, d.z) * kRad2Deg};
    };
    const Vec2 wanted = angles((point - eye()).normalized());
    Vec2 look = wanted;
    for (int pass = 0; pass < 4; ++pass) {
      motor().set_look(look.x, look.y);
      game_->frames(2);
      const Vec2 seen = angles(gun().NormalCamera->transform().forward());
      look = look + (wanted - seen);
    }
  }
  void press(Key key) {
    in().push_key(key, true);
    game_->frame();
    in().push_key(key, false);
  }
  bool frames_until(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      game_->frame();
    }
    return done();
  }
  // Where `world` lies in the picture of `camera`, as shares of the width and height from
  // the middle (0 is the middle, 0.5 the edge); false when it is behind the camera.
  static bool in_middle(const Camera& camera, Vec3 world, float share) {
    const Vec3 s = camera.world_to_screen_point(world);
    const Screen& screen_size = screen();
    const float dx = s.x / static_cast<float>(screen_size.width) - 0.5f;
    const float dy = s.y / static_cast<float>(screen_size.height) - 0.5f;
    return s.z > 0 && std::fabs(dx) < share && std::fabs(dy) < share;
  }
};

TEST_F(KillCamScreensTest, TheLastShotIsSeenFromTheScopeToTheSuccessPanel) {
  ASSERT_NO_FATAL_FAILURE(first_mission());
  DamageManager& animal = place_target(45);
  press(Key::mouse_right);
  for (int notch = 0; notch < 3; ++notch) {
    in().push_wheel(1);
    game_->frames(5);
  }
  game_->frames(20);
  ASSERT_TRUE(gun().Zooming);
  in().push_key(Key::left_shift, true);  // a held breath keeps the scope still
  game_->frames(5);
  const Vec3 body = body_of(animal);
  aim_at(body);
  game_->frames(5);
  ASSERT_EQ(gun().simpleAim->color, Color::green()) << "the shot as it will fly meets the animal";
  keep(game_->picture(), "hunt-scope");
  animal.hp = 1;  // this hit is the mission's last kill

  press(Key::left_ctrl);
  in().push_key(Key::left_shift, false);
  frames_until([&] { return gun().InBulletTime(); }, 5);
  ASSERT_TRUE(gun().InBulletTime()) << "the ride starts with the shot";
  SceneObject* bullet = gun().live_bullet();
  ASSERT_NE(bullet, nullptr);
  const Vec3 muzzle = bullet->transform().position();
  const float range = distance(muzzle, body);
  // Most of the way there the camera rides close behind the round, the animal ahead of it.
  ASSERT_TRUE(frames_until(
      [&] {
        return !gun().live_bullet() ||
               distance(bullet->transform().position(), muzzle) > range * 0.8f;
      },
      3000));
  ASSERT_TRUE(gun().live_bullet());
  const Camera& ride = *gun().followCam.get();
  ASSERT_TRUE(ride.enabled());
  EXPECT_TRUE(in_middle(ride, bullet->transform().position(), 0.1f)) << "the round in the middle";
  EXPECT_LT(distance(ride.transform().position(), bullet->transform().position()), 1.5f)
      << "close enough to see the round";
  EXPECT_TRUE(in_middle(ride, body, 0.2f)) << "the animal ahead of the round";
  keep(game_->picture(), "hunt-ride");

  ASSERT_TRUE(frames_until(
      [&] {
        auto* flight =
            gun().live_bullet() ? gun().live_bullet()->get_component<ActionBullet>() : nullptr;
        return !flight || flight->flight_ended();
      },
      20000));
  game_->frames(30);  // the animal on its way down
  ASSERT_TRUE(gun().followCam->enabled()) << "the follow camera shows the impact";
  EXPECT_TRUE(in_middle(*gun().followCam.get(), body, 0.2f)) << "the animal in the middle";
  EXPECT_EQ(DamageManager::KilledAnimal, 1);
  const Vec3 seen = gun().followCam->world_to_screen_point(body);
  bool readout_shown = false;
  for (const OverlayCommand& c : engine().system<UiSystem>()->overlay().commands()) {
    if (c.text.find(" M.\n+") == std::string::npos) continue;
    readout_shown = true;
    EXPECT_GT(c.rect.y, seen.y + 40) << "the distance and points keep below the falling animal";
  }
  EXPECT_TRUE(readout_shown);
  EXPECT_FALSE(engine().find("BreathGauge")) << "the breath gauge is the aim's, not the kill's";
  keep(game_->picture(), "hunt-impact");

  ASSERT_TRUE(
      frames_until([&] { return hud().crossbutton && hud().crossbutton->active_self(); }, 60 * 20));
  hud().cross();
  game_->frames(30);
  ASSERT_TRUE(hud().successPanel->active_self());
  keep(game_->picture(), "hunt-success");
}

TEST_F(KillCamScreensTest, PauseStopsTheHuntBehindItsPanel) {
  ASSERT_NO_FATAL_FAILURE(first_mission());
  hud().OnTapPause();
  game_->frames(120);
  ASSERT_TRUE(hud().pausedPanel->active_self());
  EXPECT_EQ(engine().time().time_scale, 0.0f);
  keep(game_->picture(), "hunt-paused");
}

}  // namespace
}  // namespace hs::testing
