#pragma once
// The figures a rifle's card in the gun shop shows, taken from the rifle table so the card
// and the hunt always agree.
#include <array>
#include <string>
#include <utility>

#include "scenes/rifle_table.h"

namespace scenes {

struct RifleCard {
  std::string name;  // in capitals, as the shop prints names
  // Title and value of each row: damage of one round, the scope's strongest magnification,
  // rounds per magazine, the kick of a shot.
  std::array<std::pair<std::string, std::string>, 4> rows;
};

RifleCard rifle_card(const RifleEntry& rifle);

}  // namespace scenes
