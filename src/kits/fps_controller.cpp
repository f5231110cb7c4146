#include "kits/fps_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/input/touch_input.h"
#include "platform/ui/ui.h"

namespace hs {

// Controller ------------------------------------------------------------------------------
Vec3 FPSController::body_velocity() const {
  const CharacterBody* body = get_component<CharacterBody>();
  return body ? body->velocity() : Vec3{};
}

void FPSController::set_look(float pitch, float yaw) {
  pitch_ = pitch;
  yaw_ = yaw;
  turn_body();
}

void FPSController::HideGun(bool show) {
  if (Camera* c = gun_camera.get()) c->set_enabled(show);
}

void FPSController::on_start() {
  if (SceneObject* v = view.get()) {
    float p = v->transform().local_euler_angles().x;
    pitch_ = p > 180.0f ? p - 360.0f : p;
  }
}

void FPSController::on_frame() {
  float dt = time().delta;
  adopt_outside_turn();
  look(dt);
  if (walk_enabled) walk();
  apply_view(dt);
}

// The heading is taken from the body on the first frame, not at the start: the mission
// puts the hunter on the stand, facing the way it faces, in a start step that may run
// after this controller's. Later turns of the body by others (a restart, a switch of the
// hunter) are kept the same way instead of being turned back.
void FPSController::adopt_outside_turn() {
  const Quat now = transform().rotation();
  constexpr float kSameTurn = 1.0f - 1e-6f;
  if (turned_ && std::abs(dot(now, body_turn_)) >= kSameTurn) return;
  yaw_ = now.euler_angles().y;
  turned_ = true;
  body_turn_ = now;
}

void FPSController::turn_body() {
  body_turn_ = Quat::euler(0, yaw_, 0);
  turned_ = true;
  transform().set_rotation(body_turn_);
}

void FPSController::look(float dt) {
  look_change_ = {};
  // A frozen game (the briefing, pause and outcome panels) is a game of pointing at
  // buttons: the view stays where the hunter left it.
  if (!look_enabled || time().time_scale < kFrozenTimeScale) return;
  TouchInput& in = touch_input();
  const float scale = look_sensitivity * mouse_look_scale;
  float dx = in.get_axis("Mouse X") * scale * sensitivity_multiplier_x;
  float dy = in.get_axis("Mouse Y") * scale * sensitivity_multiplier_y;
  // The kick lifts the muzzle at once and settles back onto the aim within a few tenths of
  // a second: it is drawn over the aim (see apply_view), never added to it.
  recoil = lerp(recoil, 0.0f, clamp01(dt * 10.0f));
  float new_pitch = clamp(pitch_ - dy, -pitch_limit, pitch_limit);
  look_change_ = {new_pitch - pitch_, dx};
  pitch_ = new_pitch;
  yaw_ += dx;
}

void FPSController::walk() {
  TouchInput& in = touch_input();
  move_direction_ = {in.get_axis("Horizontal"), 0, in.get_axis("Vertical")};
  if (CharacterBody* body = get_component<CharacterBody>()) {
    Vec3 world = transform().rotation() * move_direction_;
    body->simple_move(world * walk_speed);
  }
}

void FPSController::apply_view(float dt) {
  turn_body();
  SceneObject* v = view.get();
  if (!v) return;
  // Holding the breath steadies the scope over about half a second, for as long as the
  // lungs last; then the drift comes back until the hunter breathes and fills them again.
  const bool holding = breath_hold > 0.5f && breath_left_ > 0.0f;
  if (holding) {
    breath_left_ = std::max(0.0f, breath_left_ - dt / breath_seconds);
  } else if (breath_hold <= 0.5f) {
    breath_left_ = std::min(1.0f, breath_left_ + dt / (breath_seconds * kRefillSlowdown));
  }
  breath_ = lerp(breath_, holding ? clamp01(breath_hold) : 0.0f, clamp01(dt * 4.0f));
  Vec3 noise{};
  if (scope_noise) {
    float t = static_cast<float>(time().time);
    float amount = noise_amount * (1.0f - breath_);
    noise = {std::sin(t * 1.1f) * amount, std::sin(t * 0.7f + 1.3f) * amount, 0};
  }
  camera_roll_offset = lerp(camera_roll_offset, Vec3{}, clamp01(dt * 5.0f));
  v->transform().set_local_rotation(
      Quat::euler(Vec3{view_pitch(), 0, 0} + noise + camera_roll_offset));
}

// Mouse and keys ---------------------------------------------------------------------------
void FPSInputLayer::on_start() {
  if (!handler) handler = get_component<FPSWeaponHandler>();
}

void FPSInputLayer::on_frame() {
  FPSWeaponHandler* h = handler.get();
  if (!h) return;
  TouchInput& in = touch_input();
  if (in.get_button("Fire1") && !ui::pointer_on_ui()) h->Shoot();
  if (in.get_button_down("Fire2") && !ui::pointer_on_ui()) h->Zoom();
  float wheel = in.get_axis("Mouse ScrollWheel");
  if (wheel < 0) h->ZoomAdjust(-1);
  if (wheel > 0) h->ZoomAdjust(1);
  if (in.get_key_down(Key::r)) h->Reload();
  if (in.get_key_down(Key::q)) h->SwitchGun();
  if (in.get_key_down(Key::z)) h->OffsetAdjust({0, -1});
  if (in.get_key_down(Key::x)) h->OffsetAdjust({0, 1});
  if (in.get_key_down(Key::c)) h->OffsetAdjust({-1, 0});
  if (in.get_key_down(Key::v)) h->OffsetAdjust({1, 0});
  const bool shift = in.get_key(Key::left_shift) || in.get_key(Key::right_shift);
  if (shift != holding_breath_) {
    holding_breath_ = shift;
    h->HoldBreath(shift ? 1 : 0);
  }
}

// Touch zones ------------------------------------------------------------------------------
void FPSTouchZones::on_start() {
  if (!handler) handler = get_component<FPSWeaponHandler>();
}

void FPSTouchZones::on_frame() {
  FPSWeaponHandler* h = handler.get();
  TouchInput& touch = touch_input();
  Input& in = input();
  // A touch on a HUD control (the zoom slider, pause) belongs to the control.
  const bool on_ui = ui::pointer_on_ui();
  for (const PointerEvent& e : in.pointer_events()) {
    if (e.down && fire_zone.contains(e.position) && h && !on_ui) h->Shoot();
    if (!e.down && zoom_zone.contains(e.position) && h && !on_ui) h->ZoomToggle();
    if (jump_zone.contains(e.position)) touch.set_button("Jump", e.down);
    if (e.down && aim_zone.contains(e.position)) {
      aiming_ = true;
      last_pointer_ = e.position;
    }
    if (!e.down) aiming_ = false;
  }
  Vec2 p = in.pointer_position();
  if (aiming_ && in.get_mouse_button(0)) {
    Vec2 d = p - last_pointer_;
    touch.add_axis("Mouse X", d.x / aim_pixels_per_unit);
    touch.add_axis("Mouse Y", -d.y / aim_pixels_per_unit);
  }
  last_pointer_ = p;
  if (in.get_mouse_button(0) && move_zone.contains(p)) {
    Vec2 c = move_zone.center();
    touch.add_axis("Horizontal", clamp((p.x - c.x) / (move_zone.width / 2), -1, 1));
    touch.add_axis("Vertical", clamp((c.y - p.y) / (move_zone.height / 2), -1, 1));
  }
}

}  // namespace hs
