// The last shot of a mission in bullet time: the follow camera, the time-scale sequence of
// the opening, the return of control when the bullet is gone, and the mission's success.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kits/action_camera.h"
#include "kits/smooth_follow.h"
#include "rifle_scene.h"

namespace rifle_test {
namespace {

bool near(float a, float b, float tolerance) {
  return std::fabs(a - b) <= tolerance;
}

class BulletTimeTest : public RifleSceneTest {
 protected:
  // Fires at the gazelle's body and records the time scale after every frame until the
  // bullet is gone and the view is back.
  void fire_last_shot(const char* part = "Body") {
    if (!gazelle) gazelle = &place_target(60);
    aim_at(part_position(*gazelle, part));
    ASSERT_EQ(gun().simpleAim->color, hs::Color::green());
    hs::input().push_key(hs::Key::left_ctrl, true);
    step();
    hs::input().push_key(hs::Key::left_ctrl, false);
    scale_after_shot = engine->time().time_scale;
    main_off_after_shot = !main_camera().enabled();
    follow_on_after_shot = gun().followCam->enabled();
    bool bullet_gone = false;
    for (int i = 0; i < 20000 && !(bullet_gone && main_camera().enabled()); ++i) {
      step();
      scales.push_back(engine->time().time_scale);
      if (!gun().live_bullet()) bullet_gone = true;
    }
    ASSERT_TRUE(bullet_gone);
    step(3);
  }
  bool saw_scale(float value, float tolerance) {
    for (float s : scales)
      if (near(s, value, tolerance)) return true;
    return false;
  }

  DamageManager* gazelle = nullptr;
  float scale_after_shot = 1;
  bool main_off_after_shot = false, follow_on_after_shot = false;
  std::vector<float> scales;
};

TEST_F(BulletTimeTest, LastKillGoesThroughBulletTimeAndGivesControlBack) {
  start_mission(0);
  gazelle = &place_target(60);
  gazelle->hp = 10;  // this hit kills
  fire_last_shot();
  EXPECT_FLOAT_EQ(scale_after_shot, 0.01f);
  EXPECT_TRUE(main_off_after_shot);
  EXPECT_TRUE(follow_on_after_shot);
  EXPECT_TRUE(saw_scale(0.004f, 0.0005f));
  EXPECT_TRUE(saw_scale(0.1f, 0.01f));
  EXPECT_EQ(DamageManager::KilledAnimal, 1);

  EXPECT_FLOAT_EQ(engine->time().time_scale, 1.0f);
  EXPECT_FLOAT_EQ(engine->time().fixed_delta, 0.02f);
  EXPECT_TRUE(main_camera().enabled());
  EXPECT_TRUE(gun().gunCam->enabled());
  hs::Camera& follow_cam = *gun().followCam.get();
  EXPECT_FALSE(follow_cam.enabled());
  EXPECT_EQ(follow_cam.transform().parent(), &main_camera().transform());
  hs::Vec3 p = follow_cam.transform().local_position();
  EXPECT_NEAR(p.x, -0.545f, 1e-4f);
  EXPECT_NEAR(p.y, 0.0699997f, 1e-4f);
  EXPECT_NEAR(p.z, -0.982f, 1e-4f);
  EXPECT_NEAR(follow_cam.transform().local_euler_angles().y, 27.055f, 0.01f);
  EXPECT_FALSE(follow_cam.get_component<hs::SmoothFollow>()->enabled());
  EXPECT_FALSE(follow::followChk);
  EXPECT_NE(engine->find("simpleAim"), nullptr);
}

// The whole hunt of mission 0: head shots at the gazelle, each one in bullet time since each
// could be the last kill, until it falls and the mission is won.
TEST_F(BulletTimeTest, MissionZeroCompletesWithTheSuccessPanel) {
  start_mission(0);
  for (int shot = 0; shot < 4 && DamageManager::KilledAnimal == 0; ++shot) {
    wait_ready();
    fire_last_shot("Head");
    EXPECT_FLOAT_EQ(scale_after_shot, 0.01f) << "shot " << shot;
  }
  ASSERT_EQ(DamageManager::KilledAnimal, 1);
  ASSERT_TRUE(
      run_until([this] { return hud().crossbutton && hud().crossbutton->active_self(); }, 60 * 20));
  EXPECT_TRUE(hud().everything_panels->active_self());
  hud().cross();
  step();
  EXPECT_TRUE(hud().successPanel->active_self());
}

}  // namespace
}  // namespace rifle_test

namespace rifle_test {
namespace {

// The aim saw the animal, but a rock stands in the bullet's way: the first look-ahead sees
// the rock in the bullet's first physics step, and the view is the player's again late in
// that same frame.
TEST_F(BulletTimeTest, ARockFirstOnTheLookAheadHandsTheViewBackAtOnce) {
  start_mission(0);
  gazelle = &place_target(60);
  hs::Vec3 body = part_position(*gazelle, "Body");
  aim_at(body);
  hs::input().push_key(hs::Key::left_ctrl, true);
  step();
  hs::input().push_key(hs::Key::left_ctrl, false);
  ASSERT_FALSE(main_camera().enabled()) << "the shot opened bullet time";
  ASSERT_TRUE(follow::followChk);
  hs::SceneObject& rock = engine->create_object("Rock");
  rock.transform().set_position(hs::lerp(eye(), body, 0.3f));
  rock.add<hs::BoxCollider>(hs::Vec3{3, 3, 1});
  step();
  EXPECT_FALSE(follow::followChk);
  EXPECT_TRUE(main_camera().enabled());
  EXPECT_TRUE(gun().gunCam->enabled());
  EXPECT_FALSE(gun().followCam->enabled());
}

}  // namespace
}  // namespace rifle_test

namespace rifle_test {
namespace {

// What the player sees of a bullet-time shot: the ride starts with the shot, the last
// kill's text is gone, the impact is watched from beside the animal, and a click, a tap or
// Space skips the show every time, as the small hint says.
class KillCamTest : public BulletTimeTest {
 protected:
  void fire() {
    hs::input().push_key(hs::Key::left_ctrl, true);
    step();
    hs::input().push_key(hs::Key::left_ctrl, false);
  }
  bool hint_shown() { return engine->find("SkipHint") != nullptr; }
  // Real seconds of the frames stepped until `done`, at most `frames` frames.
  float real_seconds_until(const std::function<bool()>& done, int frames) {
    float real = 0;
    for (int i = 0; i < frames && !done(); ++i) {
      step();
      real += engine->time().unscaled_delta;
    }
    return real;
  }
};

TEST_F(KillCamTest, TheRideStartsWithTheShotAndTheLastKillsTextIsGone) {
  start_mission(0);
  gazelle = &place_target(60);
  gazelle->hp = 10;
  hud().BodyShotScore();  // a kill's banner from before
  ASSERT_TRUE(hud().hitText->active_self());
  aim_at(part_position(*gazelle, "Body"));
  fire();
  ASSERT_TRUE(gun().InBulletTime());
  EXPECT_FALSE(hud().hitText->active_self()) << "the last kill's text leaves the new shot";
  EXPECT_FALSE(hud().ScoreText->active_self());
  EXPECT_TRUE(hint_shown());
  EXPECT_EQ(engine->find("SkipHint")->get_component<hs::Text>()->text, Gun::kSkipHint);
  hs::Vec3 start = gun().live_bullet()->transform().position();
  const float waited = real_seconds_until(
      [&] { return hs::distance(gun().live_bullet()->transform().position(), start) > 0.5f; }, 600);
  EXPECT_LT(waited, 0.3f) << "real seconds before the bullet moves";
}

TEST_F(KillCamTest, TheImpactIsWatchedFromBesideTheAnimal) {
  start_mission(0);
  gazelle = &place_target(60);
  gazelle->hp = 10;
  const hs::Vec3 body = part_position(*gazelle, "Body");
  aim_at(body);
  fire();
  ASSERT_TRUE(gun().InBulletTime());
  hs::SceneObject* b = gun().live_bullet();
  ASSERT_TRUE(run_until(
      [&] {
        auto* flight = b ? b->get_component<hs::ActionBullet>() : nullptr;
        return !flight || flight->flight_ended();
      },
      20000));
  step();
  const hs::Camera& cam = *gun().followCam.get();
  ASSERT_TRUE(cam.enabled()) << "the follow camera shows the impact";
  const hs::Vec3 eye = cam.transform().position();
  EXPECT_LT(hs::distance(eye, body), 12.0f) << "close to the animal";
  EXPECT_GT(hs::distance(eye, body), 3.0f) << "not inside it";
  const hs::Vec3 to_body = (body - eye).normalized();
  EXPECT_GT(hs::dot(cam.transform().forward(), to_body), 0.95f) << "looking at it";
  EXPECT_EQ(DamageManager::KilledAnimal, 1);
  // The bullet flies on after the kill; the camera stays by the animal until it is gone.
  hs::Ref<hs::SceneObject> bullet(gun().live_bullet());
  float farthest = 0;
  for (int i = 0; i < 100000 && bullet; ++i) {
    step();
    if (cam.enabled())
      farthest = std::max(farthest, hs::distance(cam.transform().position(), body));
  }
  EXPECT_FALSE(bullet) << "the bullet went away";
  EXPECT_LT(farthest, 12.0f) << "the camera did not ride on with the bullet";
}

TEST_F(KillCamTest, SpaceOrAClickSkipsEveryShotAndTheHitStillCounts) {
  start_mission(3);  // several kills to go, each shot is one
  for (const char* how : {"space", "click", "space"}) {
    wait_ready();
    DamageManager& target = place_target(60);
    target.hp = 1000;  // it stands, so the next shot has it too
    aim_at(part_position(target, "Body"));
    ASSERT_EQ(gun().simpleAim->color, hs::Color::green()) << how;
    const int kills_missing =
        hud().KillTarget(GlobalScripts::CurrLevelIndex) - DamageManager::KilledAnimal;
    if (kills_missing != 1)
      DamageManager::KilledAnimal = hud().KillTarget(GlobalScripts::CurrLevelIndex) - 1;
    const int hp = target.hp;
    fire();
    ASSERT_TRUE(gun().InBulletTime()) << how;
    step(3);
    if (std::string(how) == "space") {
      hs::input().push_key(hs::Key::space, true);
      step();
      hs::input().push_key(hs::Key::space, false);
    } else {
      hs::input().push_pointer({640, 360}, true);
      step();
      hs::input().push_pointer({640, 360}, false);
    }
    step();
    EXPECT_FALSE(gun().InBulletTime()) << how;
    EXPECT_TRUE(main_camera().enabled()) << how << ": the view is the player's again";
    EXPECT_FLOAT_EQ(engine->time().time_scale, 1.0f) << how;
    EXPECT_FALSE(hint_shown()) << how;
    run_until([&] { return gun().live_bullet() == nullptr; }, 600);
    EXPECT_LT(target.hp, hp) << how << ": the skipped bullet still strikes";
    EXPECT_FLOAT_EQ(engine->time().time_scale, 1.0f) << how;
  }
}

}  // namespace
}  // namespace rifle_test

namespace rifle_test {
namespace {

class BulletTimeFaultsTest : public BulletTimeTest {
 protected:
  // Fires the last shot at the placed gazelle and steps until the bullet-time opening has
  // let the bullet fly; returns that bullet.
  hs::SceneObject* open_bullet_time() {
    aim_at(part_position(*gazelle, "Body"));
    EXPECT_EQ(gun().simpleAim->color, hs::Color::green());
    fire();
    EXPECT_FALSE(main_camera().enabled()) << "the shot opened bullet time";
    return gun().live_bullet();
  }
};

// A plain shot at a rock, then the last shot in bullet time: the first bullet going away
// three seconds after its impact must not hand the view back while the second still flies.
TEST_F(BulletTimeFaultsTest, AnOlderBulletGoingAwayLeavesTheNewerBulletTimeAlone) {
  start_mission(0);
  gazelle = &place_target(60);
  gazelle->hp = 10;
  hs::SceneObject& rock = engine->create_object("Rock");
  rock.transform().set_position(hs::lerp(eye(), part_position(*gazelle, "Body"), 0.4f));
  rock.add<hs::BoxCollider>(hs::Vec3{3, 3, 1});
  aim_at(part_position(*gazelle, "Body"));
  ASSERT_EQ(gun().simpleAim->color, hs::Color::red());
  fire();
  hs::Ref<hs::SceneObject> first(gun().live_bullet());
  ASSERT_TRUE(first);
  ASSERT_TRUE(run_until([&] { return first->get_component<hs::ActionBullet>()->flight_ended(); }));
  engine->destroy(&rock);
  wait_ready();
  ASSERT_TRUE(first) << "the first bullet is still about when the second is fired";
  hs::Ref<hs::SceneObject> second(open_bullet_time());
  ASSERT_TRUE(second);
  ASSERT_TRUE(run_until([&] { return !first; }, 20000));
  step();
  ASSERT_TRUE(second) << "the second bullet outlives the first";
  EXPECT_FALSE(main_camera().enabled());
  EXPECT_TRUE(gun().followCam->enabled());
  EXPECT_LT(engine->time().time_scale, 1.0f) << "still slowed";
  // Its own end still gives everything back.
  ASSERT_TRUE(run_until([&] { return !second && main_camera().enabled(); }, 40000));
  step(3);
  EXPECT_FLOAT_EQ(engine->time().time_scale, 1.0f);
}

// While bullet time holds the view, a pull of the trigger is not taken: no round is spent on
// a bullet that could never fly.
TEST_F(BulletTimeFaultsTest, AShotWhileTheViewIsTheBulletsIsNotTaken) {
  start_mission(0);
  gazelle = &place_target(60);
  gazelle->hp = 1000;  // it survives, so the rifle is ready again before the bullet goes
  hs::Ref<hs::SceneObject> bullet(open_bullet_time());
  ASSERT_TRUE(bullet);
  ASSERT_TRUE(run_until([&] { return gun().gun_state() == Ready && gun().AmmoIn > 0; }, 40000));
  ASSERT_TRUE(bullet);
  ASSERT_FALSE(main_camera().enabled());
  const int clip = gun().Clip;
  fire();
  EXPECT_EQ(gun().AmmoIn, 1);
  EXPECT_EQ(gun().Clip, clip);
  EXPECT_EQ(gun().live_bullet(), bullet.get());
}

}  // namespace
}  // namespace rifle_test
