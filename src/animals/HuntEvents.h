#pragma once
// What the animals tell the rest of the hunt. Animals raise these and know nobody who
// listens: the HUD, the objective tracker and the score subscribe (missions/).
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/run_state.h"
#include "platform/core/signal.h"

struct HuntEvents {
  // An animal's hit points reached 0; `DamageManager::KilledAnimal` has already risen.
  static inline hs::RunValue<hs::Signal<>> animal_killed{hs::Signal<>()};
  // The points a dead animal is worth and the distance of the hit that killed it.
  static inline hs::RunValue<hs::Signal<int, float>> animal_scored{hs::Signal<int, float>()};
  // An animal tagged "Enemy" (one that turned on the hunter) died.
  static inline hs::RunValue<hs::Signal<>> enemy_killed{hs::Signal<>()};
  // The hunter died.
  static inline hs::RunValue<hs::Signal<>> hunter_killed{hs::Signal<>()};
  // The HUD's damage flash, published by the HUD when it is created, which an animal's
  // attack trigger shows when it strikes the hunter.
  static inline hs::RunValue<hs::Ref<hs::SceneObject>> damage_flash{nullptr};
  // Set by the HUD once the mission's kill target is reached (cleared when a mission starts):
  // the win stands, and a late blow no longer harms the hunter.
  static inline hs::RunValue<bool> target_reached{false};
};
