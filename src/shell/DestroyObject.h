#pragma once
// A death animation that plays at a set speed, after which the object is removed.
#include "platform/animation/animation.h"

class DestroyObject : public hs::Component {
 public:
  hs::Ref<hs::Animation> anim;
  float animationSpeed = 1.0f;

  static constexpr const char* DeathClip = "deer_died";
  static constexpr float RemoveAfterSeconds = 5.0f;

  void on_start() override;
};
