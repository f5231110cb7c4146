#pragma once
// One rifle of the hunt as a binary glTF model: the rifle with the hunter's arms, its moving
// parts as nodes ("Bolt", "Trigger", "Magazine", and "Lever" and "Hammer" on a lever action)
// under "Body", the points "ShellSpawn" and "Muzzle", and the clips "Idle", "Shoot", "Bolt"
// and "Reload", each one second long: the game plays them at its rifle table's lengths.
#include <cstdint>
#include <string>
#include <vector>

#include "app/modelgen/rifle_table.h"

namespace modelgen {

struct RifleModel {
  std::string file;  // "rifle0" ... the model's name in the game
  std::vector<std::uint8_t> glb;
  int triangles = 0;
};

RifleModel build_rifle(const RifleRow& row);

}  // namespace modelgen
