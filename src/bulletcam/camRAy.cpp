/*
 * Looks ahead each frame for what the shot would meet and shows it on the crosshair and labels.
 * FirstOnArc finds the hit, and on_frame picks OnTarget for a hit zone or OffTarget for anything
 * else; with no hit the display stays as it was. OnTarget also raises the shared follow flag,
 * which OffTarget does not lower.
 */
#include "bulletcam/camRAy.h"

#include <cmath>

#include "bulletcam/follow.h"
#include "platform/animation/animation.h"
#include "platform/physics/physics.h"

namespace {
void show(const hs::Ref<hs::Text>& text, bool shown) {
  if (hs::Text* t = text.get()) t->object().set_active(shown);
}
void set_crosshair_animator(hs::Image* aim, bool on) {
  if (!aim) return;
  if (auto* a = aim->get_component<hs::Animator>()) a->set_enabled(on);
}
}  // namespace

std::string camRAy::DistanceText(float distance) {
  // Rounds to the nearest whole number, halves away from zero: 149.6 shows as "150M" and 12.5 as
  // "13M".
  return std::to_string(std::lround(distance)) + "M";
}

std::optional<hs::RaycastHit> camRAy::FirstOnArc() const {
  const auto mask = static_cast<std::uint32_t>(ignoreWalkThru);
  // Without gravity or drag the path is a straight line, so a single ray covers the full range.
  if (arc.gravity <= 0 && arc.drag <= 0)
    return hs::physics::raycast(transform().position(), transform().forward(), kRange, mask);
  std::optional<hs::RaycastHit> found;
  hs::Vec3 v = arc.launch_direction(transform().forward(), transform().up()) * arc.muzzle_velocity;
  // Pieces of a tenth of a second stay within a centimetre or so of the true arc.
  arc.for_each_piece(transform().position(), v, kRange, 0.1f,
                     [&](hs::Vec3 from, hs::Vec3 dir, float l) {
                       found = hs::physics::raycast(from, dir, l, mask);
                       // Asks for another piece only while nothing is found; going on after a hit
                       // would let a later, empty piece overwrite it.
                       return !found;
                     });
  return found;
}

void camRAy::on_frame() {
  auto hit = FirstOnArc();
  if (!hit) return;
  if (hs::hit_zone_of(hit->collider))
    OnTarget(*hit);
  else
    OffTarget();
}

void camRAy::OnTarget(const hs::RaycastHit& hit) {
  hs::Image* aim = simpleAim.get();
  if (aim) aim->color = hs::Color::green();
  set_crosshair_animator(aim, true);
  follow::followChk = true;
  if (hs::Text* t = BodyDetectiontext.get()) {
    t->object().set_active(true);
    t->text = hit.collider->tag() == "Head" ? "HEAD" : "BODY";
  }
  if (hs::Text* t = showDistance.get()) {
    t->object().set_active(true);
    t->text = DistanceText(hs::distance(transform().position(), hit.transform().position()));
  }
}

void camRAy::OffTarget() {
  hs::Image* aim = simpleAim.get();
  if (aim) aim->color = hs::Color::red();
  set_crosshair_animator(aim, false);
  show(showDistance, false);
  show(BodyDetectiontext, false);
}
