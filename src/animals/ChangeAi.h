#pragma once
// A passive animal that turns into its aggressive version once the hunter comes close.
#include "kits/animal_ai.h"
#include "platform/core/engine.h"
#include "platform/navigation/navigation.h"

class ChangeAi : public hs::Component {
 public:
  hs::Ref<hs::NavMeshAgent> navAgent;  // found when it starts
  float distance = 0;
  hs::Template AggrasiveModel;
  hs::Ref<hs::SceneObject> Target;  // the hunter's position
  hs::Ref<hs::AnimalAI> animalAI;
  float max_followdistance = 25;

  void on_start() override;
  void on_frame() override;
  void InstiateAggrasiveAnimal();

 private:
  // Hands the wounds of this animal to its aggressive copy.
  void CarryWounds(hs::SceneObject& copy);
  // Gives the copy's parts the hit zones this animal's namesake parts carry, so the animal
  // that turns can still be shot.
  void CarryHitZones(hs::SceneObject& copy);
  bool swapped_ = false;
};
