/*
 * A table ties name fragments to methods, and entering the trigger runs each rule whose fragment
 * occurs in the object's name. The methods play sounds, show objects, enable animators or free a
 * rigid body, and references left empty are passed over by the two helpers below.
 */
#include "animals/triggerscript.h"

#include <string>

#include "platform/animation/animation.h"
#include "shell/SceneRefs.h"

namespace {

void Play(const hs::Ref<hs::AudioSource>& source) {
  if (hs::AudioSource* s = source.get()) s->play();
}

void EnableAnimatorOf(const hs::Ref<hs::SceneObject>& object) {
  if (hs::SceneObject* o = object.get())
    if (auto* animator = o->get_component_in_parent<hs::Animator>()) animator->set_enabled(true);
}

}  // namespace

const std::vector<triggerscript::Rule>& triggerscript::Rules() {
  // Matching is case-sensitive and by substring, so the spelling here must agree with the object
  // names. A name such as "Circle_default" would run Coin and then Checkpoint.
  static const std::vector<Rule> rules = {
      {"default", &triggerscript::Coin},
      {"Circle", &triggerscript::Checkpoint},
      {"bridge_stick-triiger", &triggerscript::Bridge},
      {"bridgeAnimator", &triggerscript::BridgeAnimator},
      {"GoDownPlank", &triggerscript::GoDownPlank},
      {"GoUpPlank", &triggerscript::GoUpPlank},
      {"OffsetTrue", &triggerscript::Deactivate},
      {"OffsetFalse", &triggerscript::Deactivate},
      {"fireopener", &triggerscript::OpenFire},
  };
  return rules;
}

void triggerscript::on_trigger_enter(hs::Collider& other) {
  if (other.tag() != "Player") return;
  // The name is read once: a rule that deactivates the trigger does not stop the later ones.
  const std::string name = object().name();
  for (const Rule& rule : Rules())
    if (name.find(rule.fragment) != std::string::npos) (this->*rule.apply)();
}

void triggerscript::Coin() {
  Play(coinAudio);
  shell::Show(Hitparticle);
  Deactivate();
}

void triggerscript::Checkpoint() {
  Play(checkpointClip);
  shell::Show(Hitparticle1);
  Deactivate();
}

void triggerscript::Bridge() {
  HS_INVOKE(bridgeRigidBody1, 0.2f);
}

void triggerscript::bridgeRigidBody1() {
  if (auto* body = object().get_component_in_parent<hs::Rigidbody>()) {
    // Both switches are needed for the fall: a kinematic body ignores gravity, and a free one
    // without gravity would stay in place.
    body->set_use_gravity(true);
    body->set_kinematic(false);
  }
}

void triggerscript::BridgeAnimator() {
  EnableAnimatorOf(bridgeAnimator);
}

void triggerscript::GoDownPlank() {
  EnableAnimatorOf(downPlank);
}

void triggerscript::GoUpPlank() {
  // Going up enables both planks, so it does not depend on the down trigger having been entered
  // before.
  EnableAnimatorOf(downPlank);
  EnableAnimatorOf(upPlank);
}

void triggerscript::Deactivate() {
  // An inactive object gets no further trigger events, which keeps a coin or checkpoint from being
  // taken twice.
  object().set_active(false);
}

void triggerscript::OpenFire() {
  shell::SetAllShown(fireOpeners, true);
}
