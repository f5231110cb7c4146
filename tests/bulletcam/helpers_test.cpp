// The small bullet and scene helpers, the follow preset and the relay's operations.
#include "core/Layers.h"
#include "bulletcam/BulletHelpers.h"
#include "bulletcam_fixture.h"

namespace bulletcam_test {
namespace {

// Each test puts one helper into a bare engine and steps it by a known number of frames, or calls
// it directly where it needs no clock. The last test works on state that components share: the
// static follow flag and the engine's time scale.
TEST_F(RangeTest, BulletSpinsAThousandDegreesASecondAboutItsForward) {
  auto& spin = engine->create_object("Bullet").add<bulletRotate>();
  step();
  hs::Vec3 forward = spin.transform().forward();
  step(6);
  // Seven frames have run, so the turn is 1000 * 7 / 60 = 116.7 degrees. That is under half a
  // turn, where the angle between two rotations equals the angle turned.
  EXPECT_NEAR(hs::angle_between(spin.transform().rotation(), hs::Quat::identity()),
              std::fmod(1000.0f * 7 * hs::testing::kStep, 360.0f), 0.5f);
  EXPECT_LT((spin.transform().forward() - forward).length(), 1e-4f);
}

TEST_F(RangeTest, CamoffSwitchesItsObjectOffAfterTwoAndAHalfSeconds) {
  hs::SceneObject& o = engine->create_object("Flash");
  o.add<camoff>();
  step(static_cast<int>(2.4f / hs::testing::kStep));
  EXPECT_TRUE(o.active_self());
  // The first check falls at about 2.4 s and the next at about 2.6 s, either side of the
  // switch-off.
  step(static_cast<int>(0.2f / hs::testing::kStep));
  EXPECT_FALSE(o.active_self());
}

TEST_F(RangeTest, FireOnCreatesTheBulletUnturnedWhereItStands) {
  hs::SceneObject& o = engine->create_object("Spawner");
  o.transform().set_position({1, 2, 3});
  o.transform().set_rotation(hs::Quat::euler(0, 45, 0));
  auto& spawner = o.add<fireOn>();
  spawner.fire();  // no template: nothing
  spawner.bullet = {"Shot", [](hs::SceneObject& root) { root.set_name("Shot"); }};
  spawner.fire();
  hs::SceneObject* shot = engine->find("Shot");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->transform().position(), (hs::Vec3{1, 2, 3}));
  EXPECT_EQ(shot->transform().rotation(), hs::Quat::identity());
}

TEST_F(RangeTest, FollowPresetRaisesTheFlagAndTheRelayPassesTimeOn) {
  relay();
  bulletDetector& d = *bulletDetector::instance.get().get();
  auto& preset = static_cast<follow&>(*d.ActionPresets.get());
  hs::SceneObject& b = engine->create_object("Bullet");
  auto& bullet = b.add<hs::ActionBullet>();
  bullet.hit_layers = game_layers::kAimLayers;
  // Switched off, the bullet makes no callbacks of its own while the test calls the preset by
  // hand.
  bullet.set_enabled(false);
  hs::Collider& z = *zone(30).get_component<hs::Collider>();
  for (int call = 0; call < 2; ++call) {
    // Lowered before each call, so each callback has to raise the flag by itself.
    follow::followChk = false;
    if (call == 0)
      preset.FirstDetected(bullet, z, {});
    else
      preset.TargetDetected(bullet, z, {});
    EXPECT_TRUE(follow::followChk) << call;
  }
  d.slowMotionNow(0.2f, 10);
  EXPECT_FLOAT_EQ(engine->time().time_scale, 0.2f);
  d.TimeReset();
  EXPECT_FLOAT_EQ(engine->time().time_scale, 1.0f);
  d.folowChkSecond = false;
  d.chkFunction();
  EXPECT_FALSE(follow::followChk);
}

}  // namespace
}  // namespace bulletcam_test
