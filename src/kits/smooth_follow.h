#pragma once
// A camera that follows a target from behind and above, closing the gap with damping, after
// all other per-frame movement. The bullet follow camera uses it to ride the bullet.
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace hs {

class SmoothFollow : public Component {
 public:
  Ref<SceneObject> target;  // empty: the parent
  float distance = 2.0f;  // behind the target
  float height = 0.3f;    // above it
  float height_damping = 2.0f;
  float rotation_damping = 3.0f;
  // Damping in real time, so the follow stays smooth while the world crawls in bullet time.
  bool ignore_time_scale = true;

  void on_late_frame() override;
  // One follow step of `dt` seconds (tests call it directly).
  void Follow(float dt);
};

}  // namespace hs
