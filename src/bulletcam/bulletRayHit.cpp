#include "bulletcam/bulletRayHit.h"

#include "bulletcam/BulletTimeState.h"
#include "bulletcam/bulletDetector.h"
#include "bulletcam/follow.h"

LookAhead look_ahead(const hs::Transform& from, float range) {
  auto hit = hs::physics::raycast(from.position(), from.forward(), range);
  if (!hit) return LookAhead::nothing;
  return hs::hit_zone_of(hit->collider) ? LookAhead::zone : LookAhead::other;
}

namespace {
void slow_time(float value, float length) {
  if (bulletDetector* d = bulletDetector::instance.get().get()) d->slowMotionNow(value, length);
}
// A bullet whose flight has ended follows nothing any more: its rays must not speak for the
// shot that is followed now (the follow flag is shared by every bullet in the air).
bool flight_over(const hs::Component& stage) {
  const auto* flight = stage.get_component<hs::ActionBullet>();
  return flight && flight->flight_ended();
}
// The path ahead holds no target: let the follow camera go and give the view back.
void clear_path() {
  BulletTimeState::camDetachChk = true;
  follow::followChk = false;
}
}  // namespace

void bulletRayHit::on_start() {
  BulletTimeState::camDetachChk = false;
}

void bulletRayHit::on_physics_step() {
  if (!follow::followChk || flight_over(*this)) return;
  if (!firstDetecte) {
    LookAhead first = look_ahead(transform(), kFirstRange);
    if (first == LookAhead::zone) firstDetecte = true;
    if (first == LookAhead::other) follow::followChk = false;
    if (!follow::followChk) return;
  }
  if (firstDetecte) {
    LookAhead running = look_ahead(transform(), kRunningRange);
    if (running == LookAhead::zone) runningDetect = true;
    if (running == LookAhead::other) clear_path();
    if (!follow::followChk) return;
  }
  if (runningDetect) {
    LookAhead hitting = look_ahead(transform(), kHittingRange);
    if (hitting == LookAhead::zone) {
      slow_time(0.5f, 400.0f);
      hitTarget = true;
    }
    if (hitting == LookAhead::other) clear_path();
  }
}

void bulletRayHit1::on_start() {
  instance = hs::Ref<bulletRayHit1>(this);
}

void bulletRayHit1::on_physics_step() {
  if (!follow::followChk || flight_over(*this)) return;
  LookAhead ahead = look_ahead(transform(), kRange);
  if (ahead == LookAhead::zone) {
    slow_time(0.01f, 400.0f);
    runningDetect = true;
  }
  if (ahead == LookAhead::other) follow::followChk = false;
}

void bulletRayHit2::on_physics_step() {
  if (!follow::followChk || hitTarget || flight_over(*this)) return;
  LookAhead ahead = look_ahead(transform(), kRange);
  if (ahead == LookAhead::zone) {
    slow_time(0.05f, 400.0f);
    hitTarget = true;
  }
  if (ahead == LookAhead::other) follow::followChk = false;
}
