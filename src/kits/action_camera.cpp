/*
 * Bullets report sightings and hits to a camera preset, which stores them as flags on the action
 * camera. While an action runs, the camera holds the view, glides toward its goal on each physics
 * step and ends the action in on_frame once its real-time duration has passed. View and time are
 * handled apart: end_action gives the view back but leaves a slow motion to finish by itself. Hit
 * zones answer an impact with a sound and an effect, and touch neither.
 */
#include "kits/action_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"

namespace hs {

// Preset ---------------------------------------------------------------------------------
void CameraPreset::initialize() {
  action_camera = engine().find_component<ActionCamera>();
  detector = engine().find_component<ActionDetector>();
}

void CameraPreset::Shoot(SceneObject&) {}

// Without a detector in the scene nothing is recorded, even if an action camera exists. The root
// is stored rather than the zone's own object, so a hit on a limb points at the whole animal.
void CameraPreset::record_detection(Collider& zone) {
  if (!detector || !action_camera) return;
  action_camera->detected = true;
  action_camera->look_at_root = &zone.transform().root().object();
}

void CameraPreset::FirstDetected(ActionBullet&, Collider& zone, Vec3) {
  record_detection(zone);
}
void CameraPreset::TargetDetected(ActionBullet&, Collider& zone, Vec3) {
  record_detection(zone);
}

void CameraPreset::TargetHited(ActionBullet&, Collider&, Vec3 point) {
  if (!detector || !action_camera) return;
  // This flag makes OnBulletDestroy leave the action running, so it has to be set before the
  // bullet's flight ends.
  action_camera->hit = true;
  action_camera->hit_position = point;
}

void CameraPreset::OnBulletDestroy() {
  ActionCamera* cam = action_camera.get();
  if (!cam || cam->hit) return;
  cam->end_action();
  // Ease back to normal time over a second, as the camera's own request.
  cam->slow_motion(1.0f, 1.0f);
}

// Action camera ----------------------------------------------------------------------------
void ActionCamera::on_create() {
  if (auto* c = get_component<Camera>()) c->set_enabled(false);
  if (auto* l = get_component<AudioListener>()) l->set_enabled(false);
}

void ActionCamera::on_start() {
  // The normal physics step has to be read before any slow motion changes it, because later steps
  // are computed as this value times the time scale.
  recorded_fixed_delta_ = time().fixed_delta;
  for (auto& p : presets)
    if (p) p->initialize();
}

// With random_preset set, each call draws again, so a caller that needs one preset for a whole
// shot must keep the pointer. An index outside the list or an empty slot gives null.
CameraPreset* ActionCamera::current_preset() {
  if (presets.empty()) return nullptr;
  int i = random_preset ? random::range(0, static_cast<int>(presets.size())) : preset_index;
  if (i < 0 || i >= static_cast<int>(presets.size())) return nullptr;
  return presets[static_cast<size_t>(i)].get();
}

void ActionCamera::take_view() {
  // A renewed action must not record again: the other cameras are already off by then, and
  // restore_view would leave them off.
  if (taken_over_) return;
  taken_over_ = true;
  remembered_.clear();
  Camera* own_camera = get_component<Camera>();
  AudioListener* own_listener = get_component<AudioListener>();
  for (Camera* c : engine().find_components<Camera>())
    if (c != own_camera) remembered_.push_back({c, c->enabled()});
  for (AudioListener* l : engine().find_components<AudioListener>())
    if (l != own_listener) remembered_.push_back({l, l->enabled()});
  for (auto& r : remembered_) r.component->set_enabled(false);
  if (own_camera) own_camera->set_enabled(true);
  if (own_listener) own_listener->set_enabled(true);
}

void ActionCamera::restore_view() {
  if (!taken_over_) return;
  taken_over_ = false;
  if (auto* c = get_component<Camera>()) c->set_enabled(false);
  if (auto* l = get_component<AudioListener>()) l->set_enabled(false);
  // The camera's own components go off first, then the others return to their recorded state, so
  // one that was off before the action stays off. A component that has gone in the meantime is
  // skipped.
  for (auto& r : remembered_)
    if (Component* c = r.component.get()) c->set_enabled(r.enabled);
  remembered_.clear();
}

void ActionCamera::start_action(float seconds) {
  take_view();
  in_action = true;
  collision_handling = true;
  action_duration = seconds;
  action_start = time().real_time;
}

// Presets and the timeout in on_frame both end here. Offset and multiplier return to neutral so
// that the next action does not inherit this one's framing.
void ActionCamera::end_action() {
  follow = false;
  in_action = false;
  detected = false;
  hit = false;
  look_at_object.reset();
  distance_multiplier = 1.0f;
  camera_offset = {};
  collision_handling = false;
  restore_view();
}

void ActionCamera::slow_motion(float scale, float seconds) {
  // A new request cancels a return to normal time still under way; otherwise on_frame could snap
  // the scale to 1 in the middle of it.
  returning_time_ = false;
  slow_motion_target = scale;
  slow_motion_duration = seconds;
  slow_motion_start = time().real_time;
  slow_motion_by_camera = true;
}

void ActionCamera::slow_motion_now(float scale, float seconds) {
  slow_motion(scale, seconds);
  // With the scale already at its target, the easing in on_frame has nothing left to do. The
  // physics step shrinks along with it, so a scale of 0.2 turns a 0.02 s step into 0.004 s.
  time().time_scale = scale;
  time().fixed_delta = recorded_fixed_delta_ * scale;
}

// With keep set only the goal moves and the camera glides there; otherwise it jumps at once.
void ActionCamera::set_position(Vec3 p, bool keep) {
  goal_position = p;
  if (!keep) transform().set_position(p);
}

void ActionCamera::set_position_at_distance(Vec3 p, bool keep) {
  // The offset is multiplied by the follow distance here, while on_physics_step adds it unscaled.
  // At a distance of 10, an offset of 0.1 upward lifts the goal by 1.
  goal_position = p + (-transform().forward() + camera_offset) * follow_distance();
  if (!keep) transform().set_position(goal_position);
}

void ActionCamera::on_frame() {
  Time& t = time();
  if (slow_motion_by_camera || returning_time_ || !leave_time_scale_to_others) {
    // Half the remaining gap closes each frame. Going from 0.2 back to 1 leaves 0.8, 0.4, 0.2 and
    // so on, and falls under the tolerance after ten frames.
    t.time_scale = lerp(t.time_scale, slow_motion_target, 0.5f);
    t.fixed_delta = recorded_fixed_delta_ * t.time_scale;
  }
  // The camera slowed time, so it gives it back: it keeps easing toward 1 after its slow
  // motion ends, until time runs normally again.
  if (returning_time_ && std::fabs(t.time_scale - 1.0f) < kTimeBackTolerance) {
    t.time_scale = 1.0f;
    t.fixed_delta = recorded_fixed_delta_;
    returning_time_ = false;
  }
  if (slow_motion_by_camera && t.real_time - slow_motion_start >= slow_motion_duration) {
    slow_motion_target = 1.0f;
    slow_motion_by_camera = false;
    returning_time_ = true;
  }
  if (in_action && t.real_time - action_start >= action_duration) end_action();
}

void ActionCamera::on_physics_step() {
  // If the object is gone, the last known point stays in use and the camera keeps looking there.
  if (SceneObject* o = look_at_object.get()) look_at_point = o->transform().position();
  if (follow)
    goal_position = look_at_point - transform().forward() * follow_distance() + camera_offset;
  move_toward_goal(time().fixed_delta);
}

Vec3 ActionCamera::avoid_obstacles(Vec3 goal) const {
  if (!collision_handling) return goal;
  Vec3 to_goal = goal - look_at_point;
  float length = to_goal.length();
  if (length < 1e-4f) return goal;
  Vec3 dir = to_goal / length;
  auto hit =
      physics::raycast(look_at_point, dir, length, obstacle_layers, physics::Triggers::ignore);
  // With the goal 10 away, an obstacle at 4 and a radius of 0.3, the camera stops at 3.7. An
  // obstacle nearer than the radius puts it on the point of interest itself.
  if (!hit) return goal;
  // Stay in front of what stands between the point of interest and the goal.
  return look_at_point + dir * std::max(0.0f, hit->distance - collision_radius);
}

void ActionCamera::move_toward_goal(float dt) {
  if (!in_action && !follow) return;
  Vec3 goal = avoid_obstacles(goal_position);
  // Damping in unscaled terms: the camera keeps gliding while the world crawls.
  float step_time = time().time_scale > 1e-6f ? dt / time().time_scale : dt;
  // At a scale of 0.2 a step of 0.004 s counts as 0.02 s again, and damping 6 closes 12% of the
  // gap. The clamp keeps a long step from overshooting the goal.
  float t = clamp01(damping * step_time);
  transform().set_position(lerp(transform().position(), goal, t));
  Vec3 look = look_at_point + look_at_offset - transform().position();
  if (look.length_squared() > 1e-8f) transform().set_rotation(Quat::look_rotation(look));
}

// Hit zone -------------------------------------------------------------------------------
HitZone* hit_zone_of(const Collider* collider) {
  return collider ? collider->object().get_component<HitZone>() : nullptr;
}

void HitZone::on_create() {
  if (!RootObject) RootObject = &transform().root().object();
}

// RootObject is not among the copied settings, as it would tie the new zone to the source's
// animal.
HitZone& HitZone::copy_onto(SceneObject& target) const {
  HitZone& zone = target.add<HitZone>();
  copy_settings_to(zone);
  return zone;
}

void HitZone::copy_settings_to(HitZone& zone) const {
  zone.ParticleHit = ParticleHit;
  zone.DecayDuration = DecayDuration;
  zone.Sounds = Sounds;
}

void HitZone::OnHit(const RaycastHit& hit, ActionBullet&) {
  AddAudio(hit.point);
  ImpactEffect(hit);
}

void HitZone::ImpactEffect(const RaycastHit& hit) {
  if (!ParticleHit) return;
  SceneObject& fx = engine().instantiate(ParticleHit, hit.point, Quat::look_rotation(hit.normal));
  engine().destroy(&fx, DecayDuration);
}

void HitZone::AddAudio(Vec3 point) {
  if (Sounds.empty()) return;
  AudioClipRef clip =
      Sounds[static_cast<size_t>(random::range(0, static_cast<int>(Sounds.size())))];
  if (!clip) return;
  SceneObject& o = engine().create_object("SoundHit");
  o.transform().set_position(point);
  // Heard where the bullet struck: after the sound's own flight back, quieter and duller
  // with the distance.
  auto& source = o.add<AudioSource>();
  source.spatial = true;
  source.min_distance = 15.0f;
  source.play_one_shot(clip);
  engine().destroy(&o, 3.0f);
}

}  // namespace hs
