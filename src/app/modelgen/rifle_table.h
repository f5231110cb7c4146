#pragma once
// The rifle table of the model generator (assets/models/rifles.txt): how each of the six
// rifles is built. What a rifle does in the hunt is the game's own rifle table.
#include <string>
#include <vector>

#include "app/modelgen/mesh_data.h"

namespace modelgen {

struct RifleRow {
  int number = 0;
  std::string name;
  std::string action;  // bolt, lever, semi
  std::string stock;   // sporter, straight, target, tactical, chassis
  Rgba stock_colour{}, trim_colour{}, metal_colour{};
  float barrel_length = 0.56f, breech_radius = 0.0145f, muzzle_radius = 0.0095f;
  std::string muzzle;  // crown, brake, flash
  float scope_length = 0.32f, tube_radius = 0.0127f, objective_radius = 0.021f;
  std::string magazine;  // flush, box, curved
  int cartridges = 5;
  std::vector<std::string> features;

  bool has(const std::string& feature) const;
};

struct RifleTableRead {
  std::vector<RifleRow> rifles;
  std::string error;  // "file:line: reason"
};
RifleTableRead read_rifles(const std::string& path);

}  // namespace modelgen
