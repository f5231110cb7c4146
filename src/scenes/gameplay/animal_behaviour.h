#pragma once
// How each species of the hunt behaves: the animal behaviour with the species' speeds,
// senses and temper, its walking clips, and for the dangerous species the hostile version
// a passive animal turns into when the hunter comes close.
#include <string_view>

#include "platform/core/engine.h"
#include "scenes/gameplay/animal_models.h"

namespace scenes::gameplay {

// Species that turn on the hunter.
bool is_dangerous(std::string_view species);

// Called by the animal template once its model and damage are built.
void add_animal_behaviour(hs::SceneObject& root, const AnimalSpecies& species);

// The hostile version of a dangerous species: the same animal, hunting the hunter, with an
// attack trigger that hurts him and a health bar on the HUD. Empty for harmless species.
hs::Template aggressive_template(const AnimalSpecies& species);

// Clips "idle", "graze", "walk", "run", "attack" and "run_attack" for a built model, added
// to an Animation on the root.
void add_animal_clips(hs::SceneObject& root, const AnimalSpecies& species);

// The bar a hostile animal's health shows in, on the HUD canvas (hidden until it is hurt).
void build_animal_health_bar(hs::Engine& engine);
inline constexpr const char* kAnimalHealthBar = "AnimalHealthBar";
inline constexpr const char* kAnimalHealthFill = "AnimalHealthFill";

}  // namespace scenes::gameplay
