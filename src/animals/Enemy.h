#pragma once
// A simple wanderer on a character body: now and then it picks a far point and runs there
// or stands idle, and it falls when it has no ground under it.
#include <string>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

class Enemy : public hs::Component {
 public:
  static constexpr int kRun = 0;
  static constexpr int kIdle = 1;

  float GravityMult = 1;
  float Slip = 10;
  float fallvelocity = 0;
  hs::Vec3 moveDirection{};
  hs::Ref<hs::SceneObject> Myself;  // whose animation plays; itself when left empty
  float Speed = 3;
  std::vector<hs::AudioClipRef> footstepSound;
  hs::Vec3 targetPosition{};
  int timethink = 0;  // frames until the next decision
  std::string RunPose = "Run";
  std::string IdlePose = "Idle";
  int state = 0;
  hs::Ref<hs::CharacterBody> characterController;
  float DistanceToGround = 0.1f;
  bool isGrounded = false;

  void on_start() override;
  void on_frame() override;
  bool GroundChecking();

 private:
  void Decide();
  hs::Animation* Anim() const;
};
