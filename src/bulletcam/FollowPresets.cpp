/*
 * Steers the action camera through a shot: Shoot aims it at the bullet, the two detection steps
 * ride beside the bullet in slowed time, and TargetHited turns to the point of impact. Each step
 * does nothing without a camera; otherwise it ends in the base preset's own step, for Shoot only
 * if the style asks for it.
 */
#include "bulletcam/FollowPresets.h"

void BulletFollowPresetBase::Shoot(hs::SceneObject& bullet) {
  hs::ActionCamera* cam = action_camera.get();
  if (!cam) return;
  cam->in_action = false;
  cam->look_at_object = &bullet;
  cam->set_position(bullet.transform().position(), false);
  if (style_.base_shoot) hs::CameraPreset::Shoot(bullet);
}

// Uses the camera without testing it, so callers must have done so.
void BulletFollowPresetBase::RideAlong(hs::ActionBullet& bullet, float action, hs::Vec3 offset) {
  hs::ActionCamera* cam = action_camera.get();
  cam->follow = true;
  cam->start_action(action);
  cam->slow_motion(kSlowMotion, kSlowMotionLength);
  cam->distance_multiplier = kDistanceMultiplier;
  hs::Transform& b = bullet.transform();
  // One ZoomMulti to the right and one behind: at 1, a bullet at the origin with right +x and
  // forward +z gives (1, 0, -1).
  hs::Vec3 beside = b.position() + b.right() * ZoomMulti - b.forward() * ZoomMulti;
  cam->set_position(beside, cam->detected);
  cam->camera_offset = offset;
}

void BulletFollowPresetBase::FirstDetected(hs::ActionBullet& bullet, hs::Collider& zone,
                                           hs::Vec3 point) {
  hs::ActionCamera* cam = action_camera.get();
  if (!cam) return;
  // A camera already in action keeps its current ride; Shoot clears the flag for the next bullet.
  if (!cam->in_action) {
    cam->look_at_object = &bullet.object();
    RideAlong(bullet, style_.first_action, style_.first_offset);
  }
  hs::CameraPreset::FirstDetected(bullet, zone, point);
}

void BulletFollowPresetBase::TargetDetected(hs::ActionBullet& bullet, hs::Collider& zone,
                                            hs::Vec3 point) {
  hs::ActionCamera* cam = action_camera.get();
  if (!cam) return;
  if (!cam->hit) {
    cam->look_at_object = &zone.object();
    RideAlong(bullet, style_.target_action, style_.target_offset);
  }
  hs::CameraPreset::TargetDetected(bullet, zone, point);
}

void BulletFollowPresetBase::TargetHited(hs::ActionBullet& bullet, hs::Collider& zone,
                                         hs::Vec3 point) {
  hs::ActionCamera* cam = action_camera.get();
  if (!cam) return;
  cam->start_action(kImpactAction);
  cam->look_at_object.reset();
  cam->slow_motion_now(style_.impact_slow_motion, kImpactSlowMotionLength);
  cam->follow = true;
  cam->look_at_point = point;
  cam->set_position_at_distance(point, true);
  hs::CameraPreset::TargetHited(bullet, zone, point);
}
