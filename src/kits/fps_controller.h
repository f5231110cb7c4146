#pragma once
// The first-person controller: the player's body on the terrain (walk with keys), look with
// the "Mouse X" / "Mouse Y" axes, recoil, scope noise, breath hold, camera roll and the
// camera that renders the rifle model; plus the input layers that feed the rifle holder.
//
// Sections: FPSController · FPSWeaponHandler · FPSInputLayer · FPSTouchZones
//
// Put FPSController on the player's root (with a CharacterBody); its `view` is the player's
// camera object, a child of the root, which it pitches while the root turns.
#include <string>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/run_state.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace hs {

// ---------------------------------------------------------------------------------------
class FPSController : public Component {
 public:
  Ref<SceneObject> view;           // the camera object that pitches
  Ref<Camera> gun_camera;          // renders the rifle model over the view
  float walk_speed = 4.0f;         // metres per second
  float look_sensitivity = 30.0f;  // degrees per axis unit
  // Scales the look for a person's desktop mouse, which moves many more pixels per gesture
  // than a thumb; the played window sets it, scripted and built-in players keep 1.
  static inline RunValue<float> mouse_look_scale{1.0f};
  float pitch_limit = 85.0f;
  // Below this time scale the game is held (briefing, pause) and the mouse does not look.
  static constexpr float kFrozenTimeScale = 1e-4f;
  bool look_enabled = true;
  bool walk_enabled = true;

  // Written by the rifle.
  float recoil = 0.0f;  // vertical kick over the aim, degrees, fades back to the aim
  float sensitivity_multiplier_x = 1.0f;
  float sensitivity_multiplier_y = 1.0f;
  bool scope_noise = false;                       // the scope drifts a little while zoomed
  float noise_amount = 0.6f;                      // degrees of drift at full breath
  Vec3 camera_roll_offset{};                      // Euler degrees added to the view, fades out
  float breath_hold = 0.0f;                       // 0 breathing .. 1 held: calms the drift
  float breath_seconds = 5.0f;                    // how long a full breath can be held
  static constexpr float kRefillSlowdown = 1.5f;  // breathing again takes this much longer

  // Read by the rifle.
  Vec3 body_velocity() const;
  Vec2 look_change() const { return look_change_; }        // last frame's pitch and yaw change
  Vec3 move_direction() const { return move_direction_; }  // local: x sideways, z ahead
  // Breath left to hold, 1 full .. 0 spent (the HUD's gauge).
  float breath_left() const { return breath_left_; }
  // How much the held breath calms the scope right now, 0 .. 1.
  float breath_steadiness() const { return breath_; }
  float pitch() const { return pitch_; }  // the aim, without the kick
  // The pitch the view shows: the aim lifted by what is left of the kick.
  float view_pitch() const { return clamp(pitch_ - recoil, -pitch_limit, pitch_limit); }
  float yaw() const { return yaw_; }
  // Points the aim at once (the body turns to `yaw` this very call).
  void set_look(float pitch, float yaw);

  // Shows or hides the rifle model by switching its camera.
  void HideGun(bool show);

  void on_start() override;
  void on_frame() override;

 private:
  void adopt_outside_turn();
  void turn_body();
  void look(float dt);
  void walk();
  void apply_view(float dt);
  float pitch_ = 0.0f, yaw_ = 0.0f;
  // The body's rotation as this controller last set it; a different one was set by someone
  // else (the mission putting the hunter on the stand, a restart) and becomes the look.
  Quat body_turn_{};
  bool turned_ = false;
  float breath_ = 0.0f;  // eased breath hold
  float breath_left_ = 1.0f;
  Vec2 look_change_{};
  Vec3 move_direction_{};
};

// ---------------------------------------------------------------------------------------
// What the input layers drive: the game's rifle holder derives from this.
class FPSWeaponHandler : public Component {
 public:
  virtual void Shoot() {}
  virtual void Zoom() {}
  virtual void ZoomToggle() {}
  virtual void ZoomAdjust(int) {}
  virtual void Reload() {}
  virtual void SwitchGun() {}
  virtual void OffsetAdjust(Vec2) {}
  virtual void HoldBreath(int) {}  // 1 holds the breath, 0 breathes again
};

// ---------------------------------------------------------------------------------------
// Mouse and keys: polls touch input every frame and calls the weapon handler on its object
// (or `handler` when set). Presses that land on HUD controls never fire. Either Shift held
// holds the breath, which steadies the scope.
class FPSInputLayer : public Component {
 public:
  Ref<FPSWeaponHandler> handler;
  void on_start() override;
  void on_frame() override;

 private:
  bool holding_breath_ = false;
};

// ---------------------------------------------------------------------------------------
// On-screen zones (window pixels) for a touch screen: a drag in the aim zone looks, the
// move zone walks, a press in the fire zone shoots, releasing the zoom zone steps the zoom,
// the jump zone is "Jump".
class FPSTouchZones : public Component {
 public:
  Ref<FPSWeaponHandler> handler;
  Rect move_zone, aim_zone, fire_zone, zoom_zone, jump_zone;
  float aim_pixels_per_unit = 10.0f;

  void on_start() override;
  void on_frame() override;

 private:
  bool aiming_ = false;
  Vec2 last_pointer_{};
};

}  // namespace hs
