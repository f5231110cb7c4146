#pragma once
// The action camera: bullets that fly, look ahead and report impacts, and a cinematic camera
// driven by camera presets that those bullets call.
//
// Sections: Ballistics · ActionDetector · CameraPreset · ActionCamera · HitZone · ActionBullet
//
// One shot: the bullet is created (its flight component usually disabled) and calls the
// current preset's Shoot; when its flight component first runs it launches, tests the first
// metres for an impact and looks far ahead (FirstDetected); every physics step it tests the
// path it travelled for impacts (OnHit on hit zones, TargetHited) and looks a little ahead
// (TargetDetected). The impact that ends its flight calls OnBulletDestroy and removes the
// bullet 3 s of game time later; a game hook runs right before the bullet goes away.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace hs {

class ActionBullet;
class ActionCamera;

// ---------------------------------------------------------------------------------------
// How a round flies: its muzzle speed, the air's drag on it and its fall. The drag slows it
// by `drag` × speed² (per metre); a round's G1 ballistic coefficient gives the drag, a
// better-shaped or heavier round (a higher coefficient) keeping its speed longer.
struct Ballistics {
  // Integration sub-step: a millimetre-true path to beyond 500 m at any physics step.
  static constexpr float kSubStep = 0.001f;
  // Drag of a round of G1 coefficient 1: a .308 150 grain round (0.40) leaving at 860 m/s
  // keeps about 650 m/s at 300 m.
  static constexpr float kDragAtCoefficientOne = 3.73e-4f;
  static float drag_of(float ballistic_coefficient) {
    return ballistic_coefficient > 0 ? kDragAtCoefficientOne / ballistic_coefficient : 0.0f;
  }

  float muzzle_velocity = 790.0f;  // m/s
  float drag = 0.0f;               // 1/m
  float gravity = 0.0f;            // m/s², downward; 0: a round that does not fall
  // The sight is zeroed here: the bore is raised so the path crosses the line of sight at this
  // range. 0: the round leaves along the line of sight.
  float zero_range = 0.0f;
  // The air's own motion, m/s: the drag works on the round's speed through the air, so a
  // crosswind carries it sideways. The sight is zeroed in still air.
  Vec3 wind{};

  // One stretch of `dt` seconds of flight, in sub-steps of at most kSubStep.
  void advance(Vec3& position, Vec3& velocity, float dt) const;
  // The upward angle (radians) between the line of sight and the bore.
  float zero_angle() const;
  // The direction a round leaves in when the sight looks along `sight` (with `up` above it).
  Vec3 launch_direction(Vec3 sight, Vec3 up) const;

  // A round fired level at a mark `range` metres off in still air: how far below the line of
  // sight it passes (metres), when it gets there (seconds) and how fast it still is (m/s).
  struct AtRange {
    float range = 0, drop = 0, time = 0, speed = 0;
    float drift = 0;  // metres to the right of the line of sight
  };
  AtRange at_range(float range) const;
  // The same with a wind blowing square across the shot at `crosswind` m/s (to the right
  // when positive): `drift` is how far it carries the round.
  AtRange at_range_in_crosswind(float range, float crosswind) const;

  // Visits the arc of a round leaving `from` at `velocity` as straight pieces of
  // `piece_time` seconds until `length` metres are covered or `visit` returns false.
  void for_each_piece(Vec3 from, Vec3 velocity, float length, float piece_time,
                      const std::function<bool(Vec3 from, Vec3 dir, float length)>& visit) const;
};

// ---------------------------------------------------------------------------------------
// Base of the scene object that relays between the presets and the game's time keeping.
// The preset base only reports detections and hits when the scene has one.
class ActionDetector : public Component {};

// ---------------------------------------------------------------------------------------
// A camera preset: four callbacks a bullet makes, and the base behaviour that records what
// the bullet saw on the action camera.
class CameraPreset : public Component {
 public:
  Ref<ActionCamera> action_camera;
  Ref<ActionDetector> detector;

  // Finds the scene's action camera and detector (each may be missing).
  void initialize();

  virtual void Shoot(SceneObject& bullet);
  virtual void FirstDetected(ActionBullet& bullet, Collider& zone, Vec3 point);
  virtual void TargetDetected(ActionBullet& bullet, Collider& zone, Vec3 point);
  virtual void TargetHited(ActionBullet& bullet, Collider& zone, Vec3 point);
  // The impact that ends the bullet's flight: without a reported hit the action ends now.
  virtual void OnBulletDestroy();

 protected:
  // The base behaviour of FirstDetected and TargetDetected.
  void record_detection(Collider& zone);
};

// ---------------------------------------------------------------------------------------
// The cinematic camera. Its object carries a Camera and an AudioListener, both switched off
// until an action takes the view.
class ActionCamera : public Component {
 public:
  // Presets (scene data) and which one bullets use.
  std::vector<Ref<CameraPreset>> presets;
  int preset_index = 0;
  bool random_preset = false;

  // Tuning.
  float follow_length = 5.0f;  // times the distance multiplier: the follow distance
  float damping = 6.0f;        // how quickly the camera closes on its goal (per second)
  Vec3 look_at_offset{};
  float collision_radius = 0.3f;
  // What the camera keeps in front of when collision handling is on (the game's aim layers).
  std::uint32_t obstacle_layers = physics::kDefaultLayers;
  // Leave the time scale alone unless the camera itself asked for a slow motion: the game's
  // own time keeping (briefing freeze, pause, bullet time) owns it otherwise.
  bool leave_time_scale_to_others = true;

  // State the presets read and write.
  Ref<SceneObject> look_at_object;
  Vec3 look_at_point{};
  Ref<SceneObject> look_at_root;
  Vec3 hit_position{};
  bool follow = false;
  bool in_action = false;
  bool detected = false;
  bool hit = false;
  bool collision_handling = false;
  float action_duration = 0.0f;
  double action_start = 0.0;
  float slow_motion_target = 1.0f;
  float slow_motion_duration = 0.0f;
  double slow_motion_start = 0.0;
  bool slow_motion_by_camera = false;
  float distance_multiplier = 1.0f;
  Vec3 camera_offset{};
  Vec3 goal_position{};

  // The preset bullets use now (at the index, or a random one), or null.
  CameraPreset* current_preset();
  float follow_distance() const { return follow_length * distance_multiplier; }
  bool has_view() const { return taken_over_; }

  // Takes the view for `seconds` of real time (renewing a running action).
  void start_action(float seconds);
  // Gives the view back to every camera and listener as they were, and clears the action.
  void end_action();
  // Eases the time scale toward `scale` for `seconds` of real time.
  void slow_motion(float scale, float seconds);
  // The same, starting at `scale` at once.
  void slow_motion_now(float scale, float seconds);
  void set_position(Vec3 p, bool keep);
  void set_position_at_distance(Vec3 p, bool keep);

  void on_create() override;
  void on_start() override;
  void on_frame() override;
  void on_physics_step() override;

 private:
  struct Remembered {
    Ref<Component> component;
    bool enabled = false;
  };
  void take_view();
  void restore_view();
  void move_toward_goal(float dt);
  Vec3 avoid_obstacles(Vec3 goal) const;

  std::vector<Remembered> remembered_;
  static constexpr float kTimeBackTolerance = 1e-3f;
  bool taken_over_ = false;
  bool returning_time_ = false;
  float recorded_fixed_delta_ = 0.02f;
};

// ---------------------------------------------------------------------------------------
// Base of the game's hit zones: what a bullet impact on this collider's object does.
class HitZone : public Component {
 public:
  Template ParticleHit;         // effect spawned at an impact
  Ref<SceneObject> RootObject;  // the animal; the root of this hierarchy when left empty
  float DecayDuration = 10.0f;  // seconds the impact effect lives
  std::vector<AudioClipRef> Sounds;

  void on_create() override;
  // The bullet met this zone's collider.
  virtual void OnHit(const RaycastHit& hit, ActionBullet& bullet);
  // Spawns ParticleHit at the impact and removes it after DecayDuration.
  void ImpactEffect(const RaycastHit& hit);
  // Plays one of Sounds at a point through a short-lived "SoundHit" object.
  void AddAudio(Vec3 point);
  // Adds the same kind of zone with the same settings to `target` (the namesake part of an
  // animal's copy of itself); the new zone finds its own root.
  virtual HitZone& copy_onto(SceneObject& target) const;

 protected:
  void copy_settings_to(HitZone& zone) const;
};

// ---------------------------------------------------------------------------------------
// The flying bullet. Add it disabled to a bullet template and enable it to launch.
class ActionBullet : public Component {
 public:
  // Settings (the template may override them).
  int damage = 10;
  std::string damage_message = "ApplyDamage";
  std::string hit_message = "DoHit";
  float muzzle_velocity = 790.0f;
  // Drag and zero of the round; it falls when use_gravity is set (with the world's gravity).
  Ballistics ballistics;
  float lifetime = 3.0f;
  int hit_force = 3000;
  int max_hits = 10;
  bool destroy_on_first_hit = true;
  float running_lookahead = 40.0f;
  float launch_test = 20.0f;
  float launch_lookahead = 2000.0f;
  float min_path_test = 2.0f;
  float removal_delay = 3.0f;  // after the impact that ends the flight
  float effect_lifetime = 7.0f;
  bool use_gravity = false;
  // What the bullet can hit (the game's aim layers).
  std::uint32_t hit_layers = physics::kDefaultLayers;
  std::vector<std::string> ignore_tags{"Player"};
  std::vector<std::string> destroyer_tags{"scene"};
  Template impact_effect;

  // Runs right before any bullet goes away (the game hands the view back to the player).
  static inline std::function<void(ActionBullet&)> destroyed_hook;

  // What the game reads.
  Vec3 launch_point() const { return launch_point_; }
  Vec3 initial_position() const { return initial_position_; }
  Vec3 forward() const { return transform().forward(); }
  Vec3 velocity() const { return velocity_; }
  bool launched() const { return launched_; }
  bool flight_ended() const { return flight_ended_; }
  int hit_count() const { return static_cast<int>(struck_.size()); }
  // Where the last impact was, the bullet's own position before any.
  Vec3 last_impact_point() const { return struck_.empty() ? transform().position() : last_impact_; }
  CameraPreset* preset() const { return preset_.get(); }

  void on_create() override;
  void on_start() override;
  void on_physics_step() override;
  void on_destroy() override;

  // The flight as it is flown: muzzle velocity, drag, zero and the world's gravity when the
  // bullet uses it.
  Ballistics flight() const;

  // Removes the bullet now, running the destroy hook first.
  void RemoveBullet();

 private:
  void launch();
  // Tests a segment for impacts; `in_flight` is false for the launch test.
  void impact_test(Vec3 origin, Vec3 direction, float length, bool in_flight);
  bool impact(const RaycastHit& hit, bool in_flight);
  void end_flight();
  bool same_kind(const std::string& tag) const;
  void run_destroyed_hook();
  // The hit zones on a ray up to the first collider that is not one.
  std::vector<RaycastHit> zones_ahead(float length) const;
  std::vector<RaycastHit> zones_on_trajectory(float length) const;
  // Adds the zones on one straight piece; false once something else blocks it.
  bool zones_on_segment(Vec3 from, Vec3 dir, float length, std::vector<RaycastHit>& zones) const;

  Ref<CameraPreset> preset_;
  Vec3 initial_position_{}, initial_direction_{0, 0, 1}, launch_point_{};
  Vec3 initial_up_{0, 1, 0};
  Vec3 velocity_{};
  Ballistics flight_;
  std::vector<Handle> struck_;
  Vec3 last_impact_{};
  bool launched_ = false;
  bool flight_ended_ = false;
  bool target_reported_ = false;
  bool hook_ran_ = false;
};

// Whether a collider's object carries a hit zone.
HitZone* hit_zone_of(const Collider* collider);

}  // namespace hs
