// The bullet-follow presets on the action camera: takeovers in real time, slow motion,
// framing, and the base flags they leave for each other.
#include "bulletcam/FollowPresets.h"
#include "bulletcam_fixture.h"
#include "core/Layers.h"
#include "platform/audio/audio.h"
#include "platform/render/render.h"

namespace bulletcam_test {
namespace {

// Calls the preset's callbacks by hand and reads the result off the action camera. A takeover
// switches the player's camera and listener off and the action camera on; the end of the action
// puts them back as they were. Two layers answer a callback: the preset's own steps, which frame
// the shot and set the slow motion, and the base steps, which set detected, look_at_root and hit
// and need the relay. Durations count in real time, so slowed time does not stretch them.
class PresetTest : public RangeTest {
 protected:
  template <class Preset>
  Preset& build(bool with_relay = true) {
    if (with_relay) relay();
    hs::SceneObject& player = engine->create_object("PlayerCamera");
    player_cam = &player.add<hs::Camera>();
    player_ear = &player.add<hs::AudioListener>();
    other_cam = &engine->create_object("SpareCamera").add<hs::Camera>();
    // Off before any takeover, so a restore that simply switched every camera on would show.
    other_cam->set_enabled(false);
    hs::SceneObject& a = engine->create_object("ActionCamera");
    action_cam = &a.add<hs::Camera>();
    a.add<hs::AudioListener>();
    cam = &a.add<hs::ActionCamera>();
    cam->obstacle_layers = game_layers::kAimLayers;
    Preset& p = a.add<Preset>();
    cam->presets.emplace_back(&p);
    target = zone(60).get_component<hs::Collider>();
    hs::SceneObject& b = engine->create_object("Bullet");
    bullet = &b.add<hs::ActionBullet>();
    bullet->hit_layers = game_layers::kAimLayers;
    // The bullet neither flies nor reports, so the preset hears only the test's own calls.
    bullet->set_enabled(false);
    step();
    return p;
  }
  hs::Vec3 point() { return target->transform().position(); }

  hs::Camera* player_cam = nullptr;
  hs::AudioListener* player_ear = nullptr;
  hs::Camera* other_cam = nullptr;
  hs::Camera* action_cam = nullptr;
  hs::ActionCamera* cam = nullptr;
  hs::Collider* target = nullptr;
  hs::ActionBullet* bullet = nullptr;
};

TEST_F(PresetTest, FirstSightTakesTheViewAndASecondOnlyTheBaseFlags) {
  auto& p = build<AP_BulletFollowPreset1>();
  p.FirstDetected(*bullet, *target, point());
  EXPECT_TRUE(cam->in_action);
  EXPECT_TRUE(cam->follow);
  EXPECT_TRUE(cam->detected);
  EXPECT_EQ(cam->look_at_root.get(), &target->object());
  EXPECT_FALSE(player_cam->enabled());
  EXPECT_FALSE(player_ear->enabled());
  EXPECT_TRUE(action_cam->enabled());
  EXPECT_FLOAT_EQ(cam->slow_motion_target, 0.015f);
  EXPECT_FLOAT_EQ(cam->distance_multiplier, 0.2f);
  EXPECT_EQ(cam->camera_offset, (hs::Vec3{-1, 0, 0}));

  double start = cam->action_start;
  step(5);
  // A marker the preset does not use: if the second sight framed the shot again, it would be lost.
  // Likewise, the five frames before it would show up in a restarted action_start.
  cam->camera_offset = {0, 0, 7};
  p.FirstDetected(*bullet, *target, point());
  EXPECT_EQ(cam->action_start, start);
  EXPECT_EQ(cam->camera_offset, (hs::Vec3{0, 0, 7}));
}

TEST_F(PresetTest, TenRealSecondsWithoutAnImpactGiveTheViewBack) {
  auto& p = build<AP_BulletFollowPreset1>();
  p.FirstDetected(*bullet, *target, point());
  step(30);
  EXPECT_LT(engine->time().time_scale, 0.1f) << "time eases toward the preset's slow motion";
  // At a scale of 0.015 these ten seconds are only about 0.15 s of game time, so a timeout counted
  // on the game clock would not have come yet.
  engine->run_frames(static_cast<int>(10.0f / hs::testing::kStep), hs::testing::kStep);
  EXPECT_TRUE(player_cam->enabled());
  EXPECT_TRUE(player_ear->enabled());
  EXPECT_FALSE(other_cam->enabled()) << "restored as it was, not switched on";
  EXPECT_FALSE(action_cam->enabled());
  EXPECT_FALSE(cam->in_action);
  EXPECT_FLOAT_EQ(cam->slow_motion_target, 1.0f);
  // The camera slowed time, so it gives it back: a few frames later time runs at 1 again.
  step(30);
  EXPECT_FLOAT_EQ(engine->time().time_scale, 1.0f);
  EXPECT_FLOAT_EQ(engine->time().fixed_delta, 0.02f);
  // And then leaves it alone for the game's own time keeping.
  engine->time().time_scale = 0.0f;
  step(5);
  EXPECT_FLOAT_EQ(engine->time().time_scale, 0.0f);
}

TEST_F(PresetTest, AfterTheImpactALateSightOnlySetsTheBaseFlags) {
  auto& p = build<AP_BulletFollowPreset1>();
  p.FirstDetected(*bullet, *target, point());
  p.TargetHited(*bullet, *target, point());
  EXPECT_TRUE(cam->hit);
  EXPECT_EQ(cam->hit_position, point());
  EXPECT_FLOAT_EQ(engine->time().time_scale, 0.1f) << "the impact slows time at once";
  EXPECT_EQ(cam->look_at_object.get(), nullptr);
  EXPECT_EQ(cam->look_at_point, point());
  hs::Vec3 offset = cam->camera_offset;
  p.TargetDetected(*bullet, *target, point());
  EXPECT_EQ(cam->camera_offset, offset);
  EXPECT_EQ(cam->look_at_object.get(), nullptr);
  EXPECT_TRUE(cam->detected);

  // The end of the flight does not cut the impact shot short.
  p.OnBulletDestroy();
  EXPECT_TRUE(cam->in_action);
}

TEST_F(PresetTest, TheImpactShotLastsTwoRealSeconds) {
  auto& p = build<AP_BulletFollowPreset1>();
  p.FirstDetected(*bullet, *target, point());
  // These frames separate first sight from impact. Counted from first sight, 0.17 + 1.5 = 1.67 s
  // would already be past the 1.6 s of slow motion at the first check.
  step(10);
  p.TargetHited(*bullet, *target, point());
  auto real_seconds = [this](float s) {
    engine->run_frames(static_cast<int>(s / hs::testing::kStep), hs::testing::kStep);
  };
  // The waits add up to about 1.5, 1.7 and 2.05 s after the impact: before the slow motion ends,
  // after it, and just past the view's return.
  real_seconds(1.5f);
  EXPECT_FLOAT_EQ(cam->slow_motion_target, 0.1f);
  EXPECT_FALSE(player_cam->enabled());
  real_seconds(0.2f);
  EXPECT_FLOAT_EQ(cam->slow_motion_target, 1.0f) << "1.6 s of slow motion";
  EXPECT_FALSE(player_cam->enabled());
  real_seconds(0.35f);
  EXPECT_TRUE(player_cam->enabled()) << "the 2 s impact shot is over";
  EXPECT_FALSE(cam->hit);
}

TEST_F(PresetTest, BulletFollowerSlowsTheImpactToOneHalf) {
  auto& p = build<BulletFollower>();
  p.Shoot(bullet->object());
  p.FirstDetected(*bullet, *target, point());
  // The opposite side from AP_BulletFollowPreset1, which sets -1.
  EXPECT_EQ(cam->camera_offset, (hs::Vec3{1, 0, 0}));
  EXPECT_FLOAT_EQ(cam->action_duration, 2.0f);
  p.TargetHited(*bullet, *target, point());
  EXPECT_FLOAT_EQ(engine->time().time_scale, 0.5f);
}

TEST_F(PresetTest, WithoutARelayTheBaseStepsDoNothing) {
  auto& p = build<AP_BulletFollowPreset1>(false);
  p.FirstDetected(*bullet, *target, point());
  EXPECT_TRUE(cam->in_action) << "the preset's own steps still run";
  EXPECT_FALSE(cam->detected);
  EXPECT_EQ(cam->look_at_root.get(), nullptr);
  p.TargetHited(*bullet, *target, point());
  // TargetHited did run, but hit is raised by the base step, which found no relay.
  EXPECT_FALSE(cam->hit);
  // With no hit reported, the end of the flight ends the action at once.
  p.OnBulletDestroy();
  EXPECT_FALSE(cam->in_action);
  EXPECT_TRUE(player_cam->enabled());
}

TEST_F(PresetTest, ShootJumpsTheCameraToTheBullet) {
  auto& p = build<AP_BulletFollowPreset1>();
  bullet->transform().set_position({3, 4, 5});
  // Raised by hand so that Shoot has something to clear.
  cam->in_action = true;
  p.Shoot(bullet->object());
  EXPECT_FALSE(cam->in_action);
  // No frame has run since Shoot, so the camera was placed there at once and did not ease in.
  EXPECT_EQ(cam->transform().position(), (hs::Vec3{3, 4, 5}));
  EXPECT_EQ(cam->look_at_object.get(), &bullet->object());
}

}  // namespace
}  // namespace bulletcam_test
