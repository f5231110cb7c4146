/*
 * Shows the models on enabling and hides them on the fourth late frame, or on disabling.
 */
#include "scenes/still_pictures.h"

namespace scenes {

void StillPictures::on_enable() {
  shell::Show(pictures);
  drawing_ = kFramesDrawn;
}

void StillPictures::on_disable() {
  shell::Hide(pictures);
  drawing_ = 0;
}

void StillPictures::on_late_frame() {
  // Testing before decrementing stops the count at 0, so this hides them once per opening.
  if (drawing_ > 0 && --drawing_ == 0) shell::Hide(pictures);
}

}  // namespace scenes
