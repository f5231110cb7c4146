#include "animals/ChangeAi.h"

#include "animals/DamageManager.h"
#include "platform/core/log.h"

void ChangeAi::on_start() {
  navAgent = get_component<hs::NavMeshAgent>();
  if (!animalAI) animalAI = get_component<hs::AnimalAI>();
}

void ChangeAi::on_frame() {
  hs::SceneObject* player = engine().find_with_tag("Player");
  if (!player) return;
  Target = player;
  distance = hs::distance(player->transform().position(), transform().position());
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
  CarryWounds(copy);
  hs::log_info("ChangeAi: " + object().name() + " turns on the hunter at " +
               std::to_string(distance) + " m");
  engine().destroy(&object());
}

void ChangeAi::CarryWounds(hs::SceneObject& copy) {
  // A wounded animal that turns is no healthier for it: the copy keeps what it had left.
  auto* mine = get_component<DamageManager>();
  auto* theirs = copy.get_component<DamageManager>();
  if (mine && theirs && mine->hp < theirs->hp) theirs->hp = mine->hp;
  hs::AnimalAI* ai = animalAI.get();
  auto* copy_ai = copy.get_component<hs::AnimalAI>();
  if (ai && copy_ai && !ai->health_source && ai->current_health < copy_ai->current_health)
    copy_ai->current_health = ai->current_health;
}
