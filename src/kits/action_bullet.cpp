#include <algorithm>
#include <cmath>

#include "kits/action_camera.h"
#include "kits/animal_ai.h"

namespace hs {

namespace {
bool has_tag(const std::vector<std::string>& tags, const std::string& tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// A round fired `angle` radians above the level, followed until it is `range` metres out
// (in the vertical plane x forward, y up).
Ballistics::AtRange fly_level(const Ballistics& b, float range, float angle) {
  Vec3 p{}, v{0, std::sin(angle) * b.muzzle_velocity, std::cos(angle) * b.muzzle_velocity};
  float t = 0;
  // Long enough for any round that still flies at a tenth of its muzzle speed.
  const float limit = 10.0f * range / std::max(b.muzzle_velocity, 1.0f) + 1.0f;
  while (p.z < range && t < limit && v.z > 1e-3f) {
    Vec3 before = p, v_before = v;
    b.advance(p, v, Ballistics::kSubStep);
    t += Ballistics::kSubStep;
    if (p.z >= range) {  // between two sub-steps: interpolate to the mark
      float f = (range - before.z) / (p.z - before.z);
      Vec3 at = lerp(before, p, f);
      Vec3 speed = lerp(v_before, v, f);
      return {range, -at.y, t - Ballistics::kSubStep * (1 - f), speed.length(), at.x};
    }
  }
  return {range, -p.y, t, v.length(), p.x};
}
}  // namespace

// Ballistics -------------------------------------------------------------------------------
void Ballistics::advance(Vec3& position, Vec3& velocity, float dt) const {
  if (gravity <= 0 && drag <= 0) {
    position += velocity * dt;
    return;
  }
  const Vec3 g{0, -gravity, 0};
  auto accel = [&](Vec3 v) {
    const Vec3 through_air = v - wind;
    return g - through_air * (drag * through_air.length());
  };
  while (dt > 1e-9f) {
    float h = std::min(dt, kSubStep);
    // Midpoint rule: the drag changes fast enough near the muzzle for Euler to drift.
    Vec3 v_mid = velocity + accel(velocity) * (h * 0.5f);
    position += v_mid * h;
    velocity += accel(v_mid) * h;
    dt -= h;
  }
}

float Ballistics::zero_angle() const {
  if (zero_range <= 0 || (gravity <= 0 && drag <= 0)) return 0.0f;
  Ballistics calm = *this;
  calm.wind = {};
  float angle = 0;
  for (int i = 0; i < 4; ++i) angle += fly_level(calm, zero_range, angle).drop / zero_range;
  return angle;
}

Vec3 Ballistics::launch_direction(Vec3 sight, Vec3 up) const {
  float a = zero_angle();
  if (a == 0) return sight;
  Vec3 f = sight.normalized();
  Vec3 lift = up - f * dot(up, f);  // the view's up, square to the sight
  if (lift.length_squared() < 1e-8f) return f;
  return (f * std::cos(a) + lift.normalized() * std::sin(a)).normalized();
}

Ballistics::AtRange Ballistics::at_range(float range) const {
  return at_range_in_crosswind(range, 0.0f);
}

Ballistics::AtRange Ballistics::at_range_in_crosswind(float range, float crosswind) const {
  Ballistics air = *this;
  air.wind = {crosswind, 0, 0};  // the level flight's frame: x to the right, z ahead
  return fly_level(air, range, zero_angle());
}

void Ballistics::for_each_piece(Vec3 from, Vec3 velocity, float length, float piece_time,
                                const std::function<bool(Vec3, Vec3, float)>& visit) const {
  Vec3 p = from, v = velocity;
  for (float covered = 0; covered < length;) {
    Vec3 next = p;
    advance(next, v, piece_time);
    Vec3 step = next - p;
    float l = step.length();
    if (l < 1e-4f || !visit(p, step / l, std::min(l, length - covered))) return;
    covered += l;
    p = next;
  }
}

Ballistics ActionBullet::flight() const {
  Ballistics b = ballistics;
  b.muzzle_velocity = muzzle_velocity;
  b.gravity = use_gravity ? std::max(0.0f, -physics::gravity().y) : 0.0f;
  return b;
}

// Bullets pass through bullets of their own kind. An untagged bullet has no kind: every
// untagged thing in the scene would otherwise be let through.
bool ActionBullet::same_kind(const std::string& tag) const {
  return tag == object().tag() && tag != "Untagged";
}

void ActionBullet::on_create() {
  initial_position_ = transform().position();
  // The view's up as the shot is taken: the bullet spins about its axis before it flies, and
  // the sight's zero lifts the round toward the view's up, not the spun bullet's.
  initial_up_ = transform().up();
  if (ActionCamera* cam = engine().find_component<ActionCamera>()) preset_ = cam->current_preset();
  if (CameraPreset* p = preset_.get()) p->Shoot(object());
  // A bullet that is never launched still goes away, so nothing waits on it for ever.
  HS_INVOKE(RemoveBullet, lifetime);
}

// The flight component runs for the first time: the rifle has aimed and enabled it.
void ActionBullet::on_start() {
  launch();
}

void ActionBullet::launch() {
  if (launched_) return;
  launched_ = true;
  initial_direction_ = transform().forward();
  flight_ = flight();
  // A zeroed sight: the round leaves a little above the line of sight and falls back onto
  // it at the zero range.
  velocity_ = flight_.launch_direction(initial_direction_, initial_up_) * muzzle_velocity;
  launch_point_ = transform().position();
  impact_test(initial_position_, initial_direction_, launch_test, false);
  if (!flight_ended_) {
    CameraPreset* p = preset_.get();
    std::vector<RaycastHit> ahead = flight_.gravity > 0 || flight_.drag > 0
                                        ? zones_on_trajectory(launch_lookahead)
                                        : zones_ahead(launch_lookahead);
    for (const RaycastHit& h : ahead)
      if (p && h.collider_ref) p->FirstDetected(*this, *h.collider, h.point);
  }
  HS_CANCEL_INVOKE(RemoveBullet);
  HS_INVOKE(RemoveBullet, lifetime);
}

std::vector<RaycastHit> ActionBullet::zones_ahead(float length) const {
  std::vector<RaycastHit> zones;
  zones_on_segment(transform().position(), transform().forward(), length, zones);
  return zones;
}

bool ActionBullet::zones_on_segment(Vec3 from, Vec3 dir, float length,
                                    std::vector<RaycastHit>& zones) const {
  for (RaycastHit& h : physics::raycast_all(from, dir, length, hit_layers)) {
    if (has_tag(ignore_tags, h.collider->tag())) continue;
    if (!hit_zone_of(h.collider)) return false;
    zones.push_back(h);
  }
  return true;
}

// A falling bullet looks along the arc it will fly, in pieces of a twentieth of a second,
// until something that is not a hit zone stands in the way or the look-ahead length is used.
std::vector<RaycastHit> ActionBullet::zones_on_trajectory(float length) const {
  std::vector<RaycastHit> zones;
  flight_.for_each_piece(
      transform().position(), velocity_, length, 0.05f,
      [&](Vec3 from, Vec3 dir, float l) { return zones_on_segment(from, dir, l, zones); });
  return zones;
}

void ActionBullet::on_physics_step() {
  if (!launched_) return;
  float dt = time().fixed_delta;
  Vec3 from = transform().position();
  Vec3 to = from;
  flight_.advance(to, velocity_, dt);
  if (velocity_.length_squared() > 1e-8f) transform().set_rotation(Quat::look_rotation(velocity_));
  transform().set_position(to);
  if (flight_ended_) return;
  // One physics step bends the path by well under a millimetre: its chord stands for it.
  Vec3 step = to - from;
  float travelled = step.length();
  Vec3 dir = travelled > 1e-6f ? step / travelled : velocity_.normalized();
  impact_test(from, dir, std::max(travelled, min_path_test), true);
  if (flight_ended_ || struck_.size() > 0 || target_reported_) return;
  CameraPreset* p = preset_.get();
  std::vector<RaycastHit> zones = zones_ahead(running_lookahead);
  if (!zones.empty() && p) {
    target_reported_ = true;
    p->TargetDetected(*this, *zones.front().collider, zones.front().point);
  }
}

void ActionBullet::impact_test(Vec3 origin, Vec3 direction, float length, bool in_flight) {
  if (flight_ended_) return;
  std::vector<RaycastHit> hits = physics::raycast_all(origin, direction, length, hit_layers);
  for (const RaycastHit& h : hits) {
    if (flight_ended_ || hit_count() >= max_hits) break;
    if (!h.collider_ref) continue;
    Vec3 to_hit = (h.point - initial_position_).normalized();
    if (dot(to_hit, initial_direction_) <= 0.5f) continue;
    const std::string& tag = h.collider->tag();
    if (has_tag(ignore_tags, tag) || same_kind(tag)) continue;
    if (std::find(struck_.begin(), struck_.end(), h.collider_ref.handle()) != struck_.end())
      continue;
    if (impact(h, in_flight)) end_flight();
  }
}

// One impact; returns whether it ends the flight.
bool ActionBullet::impact(const RaycastHit& h, bool in_flight) {
  struck_.push_back(h.collider_ref.handle());
  last_impact_ = h.point;
  std::string struck_tag = h.collider->tag();
  Ref<SceneObject> struck = &h.collider->object();
  if (Rigidbody* body = h.rigidbody()) body->add_force(forward() * static_cast<float>(hit_force));
  if (HitZone* zone = hit_zone_of(h.collider)) {
    zone->OnHit(h, *this);
    CameraPreset* p = preset_.get();
    if (in_flight && p && h.collider_ref) p->TargetHited(*this, *h.collider, h.point);
  }
  if (SceneObject* o = struck.get())
    o->send_message_upwards(damage_message, static_cast<float>(damage));
  object().send_message_upwards(hit_message);
  // Animals near the impact hear where the shot came down.
  animal_ai::report_shot(engine(), launch_point_, h.point);
  if (impact_effect) {
    SceneObject& fx = engine().instantiate(impact_effect, h.point, Quat::look_rotation(h.normal));
    engine().destroy(&fx, effect_lifetime);
  }
  return destroy_on_first_hit || hit_count() >= max_hits || has_tag(destroyer_tags, struck_tag);
}

void ActionBullet::end_flight() {
  if (flight_ended_) return;
  flight_ended_ = true;
  if (CameraPreset* p = preset_.get()) p->OnBulletDestroy();
  HS_CANCEL_INVOKE(RemoveBullet);
  HS_INVOKE(RemoveBullet, removal_delay);
}

void ActionBullet::run_destroyed_hook() {
  if (hook_ran_) return;
  hook_ran_ = true;
  if (destroyed_hook) destroyed_hook(*this);
}

// The hook runs before the object goes, so what the game hung under the bullet (a follow
// camera) can be taken off it instead of going down with it.
void ActionBullet::RemoveBullet() {
  run_destroyed_hook();
  engine().destroy(&object());
}

void ActionBullet::on_destroy() {
  run_destroyed_hook();
}

}  // namespace hs
