#pragma once
// The huntable animals of the gameplay scene, built from primitives with named parts, and
// their dead bodies, whose parts carry the same names so that a body can take the animal's
// last pose part by part.
#include <string_view>
#include <vector>

#include "platform/render/draw_types.h"
#include "platform/core/engine.h"

namespace scenes::gameplay {

struct AnimalSpecies {
  const char* name;
  hs::Vec3 body;  // width, height, length of the trunk (metres)
  float leg;      // leg length
  float neck;     // neck length; 0 puts the head on the trunk
  float head;     // head size
  hs::Color coat;
  int hp;
  int score;          // base points of a kill
  const char* tag;    // "Huntable" for prey, "Predator" for hunters
  const char* extra;  // a part of its own ("Trunk", "Mane", ...), or ""
};

// Every species the missions use; null for a name not in the list.
const AnimalSpecies* find_species(std::string_view name);
const std::vector<AnimalSpecies>& all_species();

// The live animal: parts, a head collider tagged "Head", a body collider and its damage.
hs::Template animal_template(const AnimalSpecies& species);
// Three dead bodies: fallen on the right side, on the left side, and collapsed where it
// stood (the head-shot body, index 2). Each plays "Death".
std::vector<hs::Template> dead_body_templates(const AnimalSpecies& species);

// Names of the parts every model has, root first.
inline constexpr const char* kModelRoot = "Model";

}  // namespace scenes::gameplay
