#include <algorithm>

#include "kits/action_camera.h"
#include "kits/animal_ai.h"

namespace hs {

namespace {
bool has_tag(const std::vector<std::string>& tags, const std::string& tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}
}  // namespace

// Bullets pass through bullets of their own kind. An untagged bullet has no kind: every
// untagged thing in the scene would otherwise be let through.
bool ActionBullet::same_kind(const std::string& tag) const {
  return tag == object().tag() && tag != "Untagged";
}

void ActionBullet::on_create() {
  initial_position_ = transform().position();
  if (ActionCamera* cam = engine().find_component<ActionCamera>()) preset_ = cam->current_preset();
  if (CameraPreset* p = preset_.get()) p->Shoot(object());
  // A bullet that is never launched still goes away, so nothing waits on it for ever.
  HS_INVOKE(RemoveBullet, lifetime);
}

// The flight component runs for the first time: the rifle has aimed and enabled it.
void ActionBullet::on_start() { launch(); }

void ActionBullet::launch() {
  if (launched_) return;
  launched_ = true;
  initial_direction_ = transform().forward();
  velocity_ = initial_direction_ * muzzle_velocity;
  launch_point_ = transform().position();
  impact_test(initial_position_, initial_direction_, launch_test, false);
  if (!flight_ended_) {
    CameraPreset* p = preset_.get();
    std::vector<RaycastHit> ahead =
        use_gravity ? zones_on_trajectory(launch_lookahead) : zones_ahead(launch_lookahead);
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
  const float piece = 0.05f;
  Vec3 p = transform().position(), v = velocity_;
  for (float covered = 0; covered < length;) {
    Vec3 next = p + v * piece + physics::gravity() * (0.5f * piece * piece);
    v += physics::gravity() * piece;
    Vec3 step = next - p;
    float l = step.length();
    if (l < 1e-4f || !zones_on_segment(p, step / l, std::min(l, length - covered), zones)) break;
    covered += l;
    p = next;
  }
  return zones;
}

void ActionBullet::on_physics_step() {
  if (!launched_) return;
  float dt = time().fixed_delta;
  if (use_gravity) velocity_ += physics::gravity() * dt;
  if (velocity_.length_squared() > 1e-8f) transform().set_rotation(Quat::look_rotation(velocity_));
  Vec3 from = transform().position();
  Vec3 step = velocity_ * dt;
  transform().set_position(from + step);
  if (flight_ended_) return;
  float travelled = step.length();
  impact_test(from, velocity_.normalized(), std::max(travelled, min_path_test), true);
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
  if (SceneObject* o = struck.get()) o->send_message_upwards(damage_message, static_cast<float>(damage));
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

void ActionBullet::on_destroy() { run_destroyed_hook(); }

}  // namespace hs
