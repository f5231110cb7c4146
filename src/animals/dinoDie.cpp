/*
 * Slows the death state to half speed before playing it, and does nothing without an animation.
 */
#include "animals/dinoDie.h"

void dinoDie::on_start() {
  if (!anim) anim = hs::Ref<hs::Animation>(get_component<hs::Animation>());
  hs::Animation* a = anim.get();
  if (!a) return;
  if (hs::AnimationState* death = a->state("Death")) death->speed = 0.5f;
  a->play("Death");
}
