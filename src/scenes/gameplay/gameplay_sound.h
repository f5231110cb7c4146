#pragma once
// What the hunting ground sounds like: a soundscape under each environment root (the one
// shown is the one heard), the land's echoes of a report, the hunter's steps, and the
// animals' voices and steps placed where they stand.
#include "platform/core/engine.h"
#include "scenes/gameplay/animal_models.h"
#include "scenes/gameplay/gameplay_world.h"

namespace scenes::gameplay {

void build_ground_sound(hs::Engine& engine, const WorldObjects& world, hs::SceneObject& player);

// How far from `from`, along the level `direction`, the land rises to answer a report
// (0: nothing within reach).
float distance_to_slope(hs::Vec3 from, hs::Vec3 direction);

// An animal's voice (calls now and then, spatial) and its steps.
void add_animal_sounds(hs::SceneObject& root, const AnimalSpecies& species, const char* call);
// A hostile animal: calls as it turns and often after, and the music hears the danger.
void add_hostile_sounds(hs::SceneObject& root);

}  // namespace scenes::gameplay
