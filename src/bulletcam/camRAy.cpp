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
  return std::to_string(std::lround(distance)) + "M";
}

void camRAy::on_frame() {
  auto hit = hs::physics::raycast(transform().position(), transform().forward(), kRange,
                                  static_cast<std::uint32_t>(ignoreWalkThru));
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
