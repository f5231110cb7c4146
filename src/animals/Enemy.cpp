/*
 * A frame timer drives the wandering: when it runs out, Decide draws a new target, timer and
 * state. Between decisions the object keeps turning towards the target and moves its character
 * body, with the run direction blended in gradually or cleared when idle. The fall speed is kept
 * apart from that blend and written over its vertical part each frame.
 */
#include "animals/Enemy.h"

#include "platform/core/random.h"

void Enemy::on_start() {
  if (!Myself) Myself = &object();
  if (!characterController) characterController = get_component<hs::CharacterBody>();
  if (hs::Animation* anim = Anim()) anim->queue(IdlePose);
}

hs::Animation* Enemy::Anim() const {
  hs::SceneObject* o = Myself.get();
  return o ? o->get_component<hs::Animation>() : nullptr;
}

void Enemy::Decide() {
  // The target lies around the world origin and is not an offset from the animal; on_frame
  // replaces its height.
  targetPosition = {static_cast<float>(hs::random::range(-200, 200)), 0,
                    static_cast<float>(hs::random::range(-200, 200))};
  // Since this counts frames, the frame rate sets the wait: 300 is about 5 seconds at 60 frames
  // per second.
  timethink = hs::random::range(100, 500);
  state = hs::random::range(0, 2);
}

void Enemy::on_frame() {
  const float dt = hs::time().delta;
  if (timethink <= 0)
    Decide();
  else
    --timethink;
  isGrounded = GroundChecking();

  const hs::Vec3 position = transform().position();
  targetPosition.y = position.y;
  const hs::Vec3 to_target = targetPosition - position;
  // Almost on the target there is no direction to normalise, so a zero vector stands in and the
  // turn below is skipped.
  const hs::Vec3 direction =
      to_target.length_squared() > 1e-8f ? to_target.normalized() : hs::Vec3{};
  if (direction.length_squared() > 0)
    transform().set_rotation(
        hs::slerp(transform().rotation(), hs::Quat::look_rotation(direction), dt * 5));

  hs::Animation* anim = Anim();
  if (state == kRun) {
    if (anim) anim->cross_fade(RunPose, 0.3f);
    moveDirection = hs::lerp(moveDirection, direction, dt * Slip);
  } else if (state == kIdle) {
    if (anim) anim->cross_fade(IdlePose, 0.3f);
    moveDirection = {};
  }

  moveDirection.y = fallvelocity;
  if (hs::CharacterBody* body = characterController.get())
    body->move(hs::Vec3{moveDirection.x, fallvelocity, moveDirection.z} * Speed * dt);
  if (!isGrounded) fallvelocity += GravityMult * -90.0f * dt;
}

bool Enemy::GroundChecking() {
  hs::Collider* collider = get_component<hs::Collider>();
  if (!collider) return false;
  if (hs::CharacterBody* body = characterController.get(); body && body->is_grounded()) return true;
  return hs::physics::raycast(collider->bounds().center, -hs::Vec3::up(), DistanceToGround + 0.1f)
      .has_value();
}
