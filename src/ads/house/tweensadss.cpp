/*
 * Moves the object away from its resting place when it is enabled and tweens it back. startPos is
 * the anchor of it all: on_enable records it, the tween ends there, and on_disable restores it, so
 * a slide cut short does not shift the starting point of the next one.
 */
#include "ads/house/tweensadss.h"

#include "platform/core/engine.h"

void tweensadss::on_enable() {
  startPos = transform().local_position();
  hs::Vec3 offset{};
  switch (buttonTween) {
    case Tweenbuttons::inGameEndScroller:
      break;
    case Tweenbuttons::slideToLeftSide:
      // An unrotated object resting at x = 40 with startpos_anim 1000 starts at x = -960.
      offset = {-startpos_anim, 0, 0};
      break;
    case Tweenbuttons::slideToRightSide:
      offset = {startpos_anim, 0, 0};
      break;
    case Tweenbuttons::bringToTop:
      offset = {0, startpos_anim, 0};
      break;
    case Tweenbuttons::bringToDown:
      offset = {0, -startpos_anim, 0};
      break;
    default:
      // A value outside the enum starts no tween, so tweenComplete is not scheduled.
      return;
  }
  // Along the object's own axes, expressed in its parent's space.
  transform().set_local_position(startPos + transform().local_rotation() * offset);
  hs::tween::move_to(object(), startPos,
                     {.time = complete_animtime,
                      .delay = delaytime,
                      .ease = easetype,
                      .local = true,
                      .ignore_time_scale = true,
                      .on_complete = HS_METHOD(tweenComplete)});
}

void tweensadss::tweenComplete() {
  if (onchild_obj) set_children_active(true);
  if (canDisableOnComplete) {
    transform().set_local_position(startPos);
    object().set_active(false);
  }
}

void tweensadss::on_disable() {
  transform().set_local_position(startPos);
  if (onchild_obj) set_children_active(false);
}

void tweensadss::set_children_active(bool active) {
  for (const hs::Ref<hs::SceneObject>& child : ChildObjs)
    if (hs::SceneObject* o = child.get()) o->set_active(active);
}
