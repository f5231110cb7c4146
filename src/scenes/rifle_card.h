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
  // How far below the aim the round strikes at 100, 200, 300 and 400 m (the sight is
  // zeroed at 100 m): the range ("300 M") and the drop in centimetres ("58") of each.
  std::array<std::pair<std::string, std::string>, 4> drop;
};

// A drop in whole centimetres.
std::string drop_text(float metres);

RifleCard rifle_card(const RifleEntry& rifle);

// How full each row's bar is on rifle `rifle`'s card (same order as `RifleCard::rows`): its
// figure against the highest of the shop's rifles, so the best in a figure fills its bar and
// the others read against it at a glance. Recoil is a cost: a fuller bar kicks harder.
// All 0 for a rifle the table lacks.
std::array<float, 4> figure_shares(const RifleTable& table, int rifle);

}  // namespace scenes
