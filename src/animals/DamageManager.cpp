/*
 * Tracks an animal's hit points and handles its death: the kill is counted, a body takes the
 * animal's place and the score is reported. A hit with a suffix calls Dead at once, while one
 * without leaves it to the next on_frame, which picks a body at random.
 */
#include "animals/DamageManager.h"

#include "animals/HuntEvents.h"
#include "platform/core/random.h"

void DamageManager::on_start() {
  isDead = false;
}

void DamageManager::ApplyDamage(int damage, hs::Vec3, float distance, int suffix) {
  // At 0 or below later hits change nothing, so the killing hit's distance is scored.
  if (hp < 1) return;
  hp -= damage;
  distancedamage = distance;
  if (hp <= 0) Dead(suffix);
}

void DamageManager::ApplyDamage(int damage, hs::Vec3, float distance) {
  if (hp < 1) return;
  hp -= damage;
  distancedamage = distance;
}

void DamageManager::on_frame() {
  if (hp <= 0) Dead(hs::random::range(0, static_cast<int>(deadbody.size())));
}

void DamageManager::Dead(int suffix) {
  // Without a matching body the animal stays active and on_frame calls Dead again each frame;
  // isDead and scored_ keep the count and the score to one each.
  if (!isDead) {
    // The counter rises before the HUD checks it against the kill target.
    KilledAnimal = KilledAnimal + 1;
    HuntEvents::animal_killed.get().raise();
    isDead = true;
  }
  if (suffix >= 0 && static_cast<size_t>(suffix) < deadbody.size() && deadbody[suffix]) {
    hs::Transform& t = transform();
    hs::SceneObject& body = engine().instantiate(deadbody[suffix], t.position(), t.rotation());
    CopyTransformsRecurse(t, body.transform());
    engine().destroy(&body, kBodyRemoveDelay);
    engine().destroy(&object(), kAnimalRemoveDelay);
    // Hidden at once so it does not stand inside its own body while the delayed removal is
    // pending.
    object().set_active(false);
  }
  AfterDead(suffix);
}

void DamageManager::AfterDead(int suffix) {
  if (scored_) return;
  scored_ = true;
  int points = suffix == kHeadShotSuffix ? Score * kHeadShotMultiplier : Score;
  HuntEvents::animal_scored.get().raise(points, distancedamage);
}

void DamageManager::CopyTransformsRecurse(hs::Transform& source, hs::Transform& target) {
  // The parent is placed before its children, because moving it afterwards would carry them along.
  target.set_position(source.position());
  target.set_rotation(source.rotation());
  for (hs::SceneObject* child : target.children()) {
    // Children are matched by name; one without a namesake keeps its own pose, along with
    // everything below it.
    if (hs::Transform* namesake = source.find(child->name()))
      CopyTransformsRecurse(*namesake, child->transform());
  }
}
