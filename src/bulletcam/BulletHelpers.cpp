/*
 * Small scene behaviours: a spin scaled by frame time, a delayed switch-off, and a spawn skipped
 * without a template.
 */
#include "bulletcam/BulletHelpers.h"

void bulletRotate::on_frame() {
  transform().rotate({0, 0, kDegreesPerSecond * hs::time().delta});
}

void camoff::on_start() { HS_INVOKE(Off, kDelay); }

void camoff::Off() { object().set_active(false); }

void fireOn::fire() {
  if (bullet) engine().instantiate(bullet, transform().position(), hs::Quat::identity());
}
