#include "kits/smooth_follow.h"

namespace hs {

void SmoothFollow::on_late_frame() {
  const Time& t = time();
  Follow(ignore_time_scale ? t.unscaled_delta : t.delta);
}

void SmoothFollow::Follow(float dt) {
  // Without a target of its own it follows what it hangs under (the bullet it rides).
  SceneObject* o = target ? target.get() : object().parent_object();
  if (!o) return;
  Transform& goal = o->transform();
  float wanted_yaw = goal.euler_angles().y;
  float wanted_height = goal.position().y + height;
  Vec3 here = transform().position();
  float yaw = transform().euler_angles().y;
  // Turn the short way round toward the target's heading.
  float diff = wanted_yaw - yaw;
  while (diff > 180.0f) diff -= 360.0f;
  while (diff < -180.0f) diff += 360.0f;
  yaw += diff * clamp01(rotation_damping * dt);
  float y = lerp(here.y, wanted_height, clamp01(height_damping * dt));
  Vec3 back = Quat::euler(0, yaw, 0) * Vec3{0, 0, -distance};
  Vec3 p = goal.position() + back;
  p.y = y;
  transform().set_position(p);
  Vec3 look = goal.position() - p;
  if (look.length_squared() > 1e-8f) transform().set_rotation(Quat::look_rotation(look));
}

}  // namespace hs
