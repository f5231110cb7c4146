#pragma once
// The game's bullet-follow presets for the action camera: when a launched bullet is seen to
// be heading for a hit zone, the camera takes the view, rides beside the bullet in slowed
// time and then frames the impact.
#include "kits/action_camera.h"

// What tells the two presets apart.
struct FollowPresetStyle {
  float first_action;        // seconds of real time the first takeover lasts
  hs::Vec3 first_offset;     // camera offset while riding with the bullet
  float target_action;
  hs::Vec3 target_offset;    // camera offset once the target is seen in flight
  float impact_slow_motion;  // time scale at the impact
  bool base_shoot;           // also runs the base Shoot
};

class BulletFollowPresetBase : public hs::CameraPreset {
 public:
  static constexpr float kSlowMotion = 0.015f;
  static constexpr float kSlowMotionLength = 10.0f;
  static constexpr float kDistanceMultiplier = 0.2f;
  static constexpr float kImpactAction = 2.0f;
  static constexpr float kImpactSlowMotionLength = 1.6f;

  float ZoomMulti = 1.0f;

  void Shoot(hs::SceneObject& bullet) override;
  void FirstDetected(hs::ActionBullet& bullet, hs::Collider& zone, hs::Vec3 point) override;
  void TargetDetected(hs::ActionBullet& bullet, hs::Collider& zone, hs::Vec3 point) override;
  void TargetHited(hs::ActionBullet& bullet, hs::Collider& zone, hs::Vec3 point) override;

 protected:
  explicit BulletFollowPresetBase(FollowPresetStyle style) : style_(style) {}

 private:
  void RideAlong(hs::ActionBullet& bullet, float action, hs::Vec3 offset);
  FollowPresetStyle style_;
};

class AP_BulletFollowPreset1 : public BulletFollowPresetBase {
 public:
  AP_BulletFollowPreset1()
      : BulletFollowPresetBase({10.0f, {-1, 0, 0}, 10.0f, {0, 1, 0}, 0.1f, false}) {}
};

class BulletFollower : public BulletFollowPresetBase {
 public:
  BulletFollower() : BulletFollowPresetBase({2.0f, {1, 0, 0}, 2.0f, {1, 0, 0}, 0.5f, true}) {}
  void bulleFollow() {}
};
