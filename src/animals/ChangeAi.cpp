/*
 * Replaces an animal with its aggressive model when the object tagged "Player" comes within range.
 * on_frame measures the distance, and InstiateAggrasiveAnimal creates the copy, passes on hit
 * zones and remaining health, then removes the original. The hand-over has to come before the
 * removal, as it reads the original's parts and components.
 */
#include "animals/ChangeAi.h"

#include "animals/DamageManager.h"
#include "kits/action_camera.h"
#include "platform/core/log.h"

namespace {
// "Body/Head" from the animal's root down to a part.
std::string path_below(const hs::SceneObject& root, const hs::SceneObject& part) {
  std::string path;
  // Climbs from the part to the root, putting each name in front: "Head" first, then "Body/Head".
  // The root's own name is left out, so the root itself gives an empty path.
  for (const hs::Transform* t = &part.transform(); t && &t->object() != &root; t = t->parent()) {
    if (!path.empty()) path.insert(0, 1, '/');
    path.insert(0, t->object().name());
  }
  return path;
}
}  // namespace

void ChangeAi::on_start() {
  navAgent = get_component<hs::NavMeshAgent>();
  if (!animalAI) animalAI = get_component<hs::AnimalAI>();
}

void ChangeAi::on_frame() {
  hs::SceneObject* player = engine().find_with_tag("Player");
  if (!player) return;
  Target = player;
  distance = hs::distance(player->transform().position(), transform().position());
  // The limit itself is outside: with the default of 25, a hunter at exactly 25 does not trigger
  // the change.
  if (distance < max_followdistance) {
    if (hs::NavMeshAgent* agent = navAgent.get(); agent && !agent->enabled())
      agent->set_enabled(true);
    InstiateAggrasiveAnimal();
  }
}

void ChangeAi::InstiateAggrasiveAnimal() {
  // One copy per animal, even when called again before the removal takes effect.
  if (swapped_ || !AggrasiveModel) return;
  swapped_ = true;
  hs::SceneObject& copy =
      engine().instantiate(AggrasiveModel, transform().position(), transform().rotation());
  CarryHitZones(copy);
  CarryWounds(copy);
  hs::log_info("ChangeAi: " + object().name() + " turns on the hunter at " +
               std::to_string(distance) + " m");
  engine().destroy(&object());
}

void ChangeAi::CarryWounds(hs::SceneObject& copy) {
  // A wounded animal that turns is no healthier for it: the copy keeps what it had left.
  auto* mine = get_component<DamageManager>();
  auto* theirs = copy.get_component<DamageManager>();
  // Health is only ever lowered: 40 left against the copy's 100 gives 40, while 120 against 100
  // leaves 100. DamageManager::on_start does not touch hp, so the value survives the copy's start.
  if (mine && theirs && mine->hp < theirs->hp) theirs->hp = mine->hp;
  hs::AnimalAI* ai = animalAI.get();
  auto* copy_ai = copy.get_component<hs::AnimalAI>();
  // An animal with a health_source is skipped, and its current_health is not carried over.
  if (ai && copy_ai && !ai->health_source && ai->current_health < copy_ai->current_health)
    copy_ai->current_health = ai->current_health;
}

void ChangeAi::CarryHitZones(hs::SceneObject& copy) {
  object().walk([&](const hs::SceneObject& part) {
    const hs::HitZone* zone = part.get_component<hs::HitZone>();
    if (!zone) return;
    hs::SceneObject* target = &copy;
    // The root corresponds to the copy itself; other parts are looked up by their path, and one
    // without a counterpart is passed over.
    if (&part != &object()) {
      hs::Transform* found = copy.transform().find(path_below(object(), part));
      target = found ? &found->object() : nullptr;
    }
    // A hit zone the copy already has takes precedence.
    if (target && !target->get_component<hs::HitZone>()) zone->copy_onto(*target);
  });
}
