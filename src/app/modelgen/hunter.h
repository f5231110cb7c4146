#pragma once
// The hunter as the menus show him: a man of 1.8 m in boots, trousers, an olive jacket under
// a blaze-orange vest and a blaze-orange cap, holding a rifle across his chest, its muzzle
// up to his left. He stands at the origin facing +z. The node "RifleHold" is where a rifle's
// own origin goes (its bore along the node's +z), so any of the rifles lies in his hands.
#include <cstdint>
#include <vector>

namespace modelgen {

struct HunterModel {
  std::vector<std::uint8_t> glb;
  int triangles = 0;
};

HunterModel build_hunter();

}  // namespace modelgen
