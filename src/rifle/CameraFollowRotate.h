#pragma once
// Keeps an object at a fixed offset from a target, looking at it or turned as it is, after
// all other per-frame movement.
#include "platform/core/object.h"

class CameraFollowRotate : public hs::Component {
 public:
  enum class Space { Self, World };

  hs::Ref<hs::SceneObject> target;
  hs::Vec3 offsetPosition{};
  Space offsetPositionSpace = Space::Self;
  bool lookAt = true;

  void on_late_frame() override { Refresh(); }
  void Refresh();
};
