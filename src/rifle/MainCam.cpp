/*
 * Moves a viewer camera around a target and draws its control panel. The yaw x and pitch y persist
 * between frames; on_late_frame changes them from the mouse or the target's heading, and Place
 * turns them and distanceVector into a rotation and position. Lock mode bypasses Place and only
 * turns the camera. The panel writes the mode, wireframe and scale, and the mode and wireframe
 * take effect at a following on_late_frame.
 */
#include "rifle/MainCam.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/core/screen.h"
#include "platform/input/touch_input.h"

namespace {
float delta_angle(float current, float target) {
  float d = std::fmod(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

// Critically damped approach of an angle, the short way round.
float smooth_damp_angle(float current, float target, float& velocity, float smooth_time, float dt) {
  // Moves the target to the equivalent angle nearest to current, so 350 to 10 becomes 350 to 370
  // and turns 20 degrees instead of back through 340.
  target = current + delta_angle(current, target);
  float omega = 2.0f / std::max(smooth_time, 0.0001f);
  float k = omega * dt;
  float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  return target + (change + temp) * e;
}

// Euler angles in degrees as -180..180.
float signed_angle(float a) { return a > 180.0f ? a - 360.0f : a; }
}  // namespace

const char* MainCam::ModeLabel(int mode) {
  switch (mode) {
    case 0: return "Cam Free";
    case 1: return "Cam Chase ";
    default: return "Cam Lock ";
  }
}

void MainCam::Place(float pitch) {
  hs::SceneObject* t = target.get();
  hs::Quat rotation = hs::Quat::euler(pitch, x, 0);
  transform().set_rotation(rotation);
  // The offset is rotated with the camera, which keeps the target at the same place in view as it
  // orbits. Without a target the orbit is about the world origin.
  transform().set_position(rotation * distanceVector + (t ? t->transform().position() : hs::Vec3{}));
}

void MainCam::on_start() {
  distanceVector = {0, yadd, -distance};
  hs::Vec3 angles = transform().local_euler_angles();
  x = angles.y;
  y = angles.x;
  if (hs::SceneObject* t = target.get()) Scale = t->transform().local_scale().x;
  Place(y);
}

void MainCam::on_frame() {
  timer += hs::time().unscaled_delta;
  frame += 1.0f;
  // The count covers slightly more than a second of unscaled time, so slowing or pausing the game
  // does not alter the reading.
  if (timer > 1.0f) {
    fps = frame;
    timer = 0.0f;
    frame = 0.0f;
  }
}

void MainCam::on_late_frame() {
  hs::TouchInput& in = hs::touch_input();
  hs::SceneObject* t = target.get();
  float wheel = in.get_axis("Mouse ScrollWheel");
  if (wheel != 0) {
    distance += wheel > 0 ? -zoomStep : zoomStep;
    // Place reads only the vector, so it must be rebuilt whenever distance changes.
    distanceVector = {0, yadd, -distance};
  }
  bool orbit = hs::input().get_mouse_button(2);
  float pitch = y;
  if (cammode == 1) {
    // Dragging suspends the chase; on release the yaw eases back behind the target's heading,
    // while the dragged pitch in y stays.
    if (orbit) {
      y += in.get_axis("Mouse Y") * -5.0f;
      x += in.get_axis("Mouse X") * 10.0f;
    } else if (t) {
      x = smooth_damp_angle(x, t->transform().euler_angles().y, speed, 0.5f, hs::time().delta);
    }
    // The signed form keeps a small tilt small: 350 counts as -10 before y is added.
    pitch = (t ? signed_angle(t->transform().euler_angles().z) : 0.0f) + y;
  } else if (cammode == 2) {
    if (t) transform().look_at(t->transform().position());
    if (auto* cam = get_component<hs::Camera>()) cam->wireframe = wireframe;
    // Position, x and y are left alone here, so leaving lock mode resumes the stored orbit. A
    // wheel turn made meanwhile shows only then.
    return;
  } else {
    if (orbit) {
      x += in.get_axis("Mouse X") * 5.0f;
      y -= in.get_axis("Mouse Y") * 5.0f;
    }
    pitch = y;
  }
  Place(pitch);
  // The renderer draws this camera's meshes as lines while the switch is on; other cameras
  // are never affected.
  if (auto* cam = get_component<hs::Camera>()) cam->wireframe = wireframe;
}

void MainCam::on_overlay(hs::Overlay& overlay) {
  float w = static_cast<float>(overlay.screen_width());
  float h = static_cast<float>(overlay.screen_height());
  overlay.label({w - 55, h - 20, 55, 20}, "Fps " + std::to_string(static_cast<int>(fps)));
  if (overlay.button({115, 40, 80, 20}, "Reset")) engine().load_scene(0);
  if (overlay.button({5, 0, 80, 20}, "Fullscreen")) hs::set_full_screen(!hs::screen().full_screen);
  overlay.box({5, 65, 190, 30}, "Model Scale");
  float s = overlay.horizontal_slider({10, 82, 180, 30}, Scale, 0.1f, 1.0f);
  // Writes to the model only when the slider moves, so its own scale is untouched until then;
  // after that all three axes share one value.
  if (s != Scale) {
    Scale = s;
    if (hs::SceneObject* t = target.get()) t->transform().set_local_scale({s, s, s});
  }
  if (overlay.button({5, 135, 190, 30}, wireframe ? "Wireframe mode : ON" : "Wireframe mode : OFF"))
    wireframe = !wireframe;
  if (overlay.button({115, 0, 80, 20}, ModeLabel(cammode))) cammode = (cammode + 1) % 3;
}
