/*
 * Raises the class-wide followChk flag on either detection call, then passes the same arguments on
 * to the base preset.
 */
#include "bulletcam/follow.h"

void follow::FirstDetected(hs::ActionBullet& bullet, hs::Collider& zone, hs::Vec3 point) {
  followChk = true;
  hs::CameraPreset::FirstDetected(bullet, zone, point);
}

void follow::TargetDetected(hs::ActionBullet& bullet, hs::Collider& zone, hs::Vec3 point) {
  followChk = true;
  hs::CameraPreset::TargetDetected(bullet, zone, point);
}
