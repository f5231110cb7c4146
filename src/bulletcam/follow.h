#pragma once
// The follow preset and the shared flag that the current shot is followed by the
// bullet-time camera.
#include "kits/action_camera.h"
#include "platform/core/run_state.h"

class follow : public hs::CameraPreset {
 public:
  static inline hs::RunValue<bool> followChk{false};
  static inline hs::RunValue<bool> rotationChk{false};  // kept for scene data; nothing reads it

  void FirstDetected(hs::ActionBullet& bullet, hs::Collider& zone, hs::Vec3 point) override;
  void TargetDetected(hs::ActionBullet& bullet, hs::Collider& zone, hs::Vec3 point) override;
};
