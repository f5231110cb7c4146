/*
 * Switches between two modes through rotate. While it is true the gun spins and the camera is not
 * steered here; Inspect clears it, and on_late_frame then moves the camera towards targetPos and
 * turns it to targetLook until Back sets it again. The drag read in on_frame is used by
 * on_late_frame of the same frame.
 */
#include "shell/CameraLookSc.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/animation/tween.h"

void CameraLookSc::on_start() {
  rotate = true;
  speed = 1.0f;
}

void CameraLookSc::on_frame() {
  // Towards zero, so a slight drag does not count; the direction stays after the finger
  // is lifted because 0 leaves it alone.
  horizontalValue = static_cast<int>(hs::input().get_axis("Mouse X"));
  if (horizontalValue > 0) speed = 1.0f;
  if (horizontalValue < 0) speed = -1.0f;
  if (rotate) Spin(-SpinDegreesPerSecond * speed);
}

void CameraLookSc::on_late_frame() {
  if (rotate) {
    // Adds to the idle spin from on_frame: a drag of 3 gives -10 - 30 = -40 degrees per second.
    Spin(-SpinDegreesPerSecond * static_cast<float>(horizontalValue));
    return;
  }
  hs::SceneObject* pos = targetPos.get();
  hs::SceneObject* look = targetLook.get();
  if (!pos || !look) return;
  hs::Transform& cam = transform();
  // Covers a share of the remaining distance each frame, so the camera slows as it arrives.
  cam.set_position(hs::lerp(cam.position(), pos->transform().position(), 2.0f * hs::time().delta));
  hs::tween::look_to(object(), look->transform().position(), {.time = FlySeconds});
}

void CameraLookSc::Spin(float degrees_per_second) {
  if (hs::SceneObject* g = gun.get())
    g->transform().rotate({0.0f, degrees_per_second * hs::time().delta, 0.0f});
}

void CameraLookSc::Inspect(const shell::ObjectRef& position, const shell::ObjectRef& look) {
  rotate = false;
  hs::SceneObject* to = targetPos.get();
  hs::SceneObject* at = targetLook.get();
  // Moves the shared target point itself; an empty reference leaves it where it was.
  if (to && position) to->transform().set_position(position->transform().position());
  if (at && look) at->transform().set_position(look->transform().position());
}

void CameraLookSc::ButtFun() {
  Inspect(backBut, backbuLook);
}
void CameraLookSc::bodyFun() {
  Inspect(body, bodyLook);
}
void CameraLookSc::MagFun() {
  Inspect(mag, magLook);
}
void CameraLookSc::scopeFun() {
  Inspect(scope, scopeLook);
}
void CameraLookSc::MuzzleFun() {
  Inspect(muzzle, muzzleLook);
}

void CameraLookSc::Back() {
  // Set before the tweens so on_late_frame stops pulling the camera back to the part.
  rotate = true;
  hs::tween::move_to(object(), {0.0f, 0.0f, -2.0f}, {.time = FlySeconds});
  hs::tween::rotate_to(object(), {0.0f, 0.0f, 0.0f}, {.time = FlySeconds});
}
