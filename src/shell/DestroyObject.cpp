/*
 * Sets the death clip's speed and schedules removal after a fixed delay that animationSpeed does
 * not alter.
 */
#include "shell/DestroyObject.h"

#include "platform/core/engine.h"

void DestroyObject::on_start() {
  anim = get_component<hs::Animation>();
  if (hs::Animation* a = anim.get())
    if (hs::AnimationState* state = a->state(DeathClip)) state->speed = animationSpeed;
  engine().destroy(&object(), RemoveAfterSeconds);
}
