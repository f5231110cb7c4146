/*
 * Recomputes the object's pose from the target's current transform on each call, easing nothing.
 */
#include "rifle/CameraFollowRotate.h"

#include "platform/core/log.h"

void CameraFollowRotate::Refresh() {
  hs::SceneObject* t = target.get();
  if (!t) {
    hs::log_warning("Missing target ref ! (" + name() + ")");
    return;
  }
  hs::Transform& goal = t->transform();
  // In Self space the offset turns with the target; otherwise it keeps to the world axes.
  transform().set_position(offsetPositionSpace == Space::Self
                               ? goal.transform_point(offsetPosition)
                               : goal.position() + offsetPosition);
  // Must follow the move: look_at aims from the position just set.
  if (lookAt)
    transform().look_at(goal.position());
  else
    transform().set_rotation(goal.rotation());
}
