/*
 * Turns mission table entries into the menu's card and button texts, indexed by mission, with the
 * time limit written both as seconds and as a clock.
 */
#include "scenes/mission_cards.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/MissionTable.h"
#include "missions/Timer.h"

namespace scenes::main_menu {
namespace {
// Whole seconds as a plain number; a fractional limit keeps one decimal.
std::string Seconds(float seconds) {
  char text[32];
  // 320 gives "320" and 47.5 gives "47.5".
  if (std::floor(seconds) == seconds)
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(seconds));
  else
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(seconds));
  return text;
}
}  // namespace

// The count must not be negative, since it becomes the vector's size.
std::vector<MissionCardText> mission_card_texts(int buttons) {
  std::vector<MissionCardText> texts(static_cast<std::size_t>(buttons));
  const MissionTable& table = MissionTable::Shared();
  for (int m = 0; m < buttons && m < table.size(); ++m) {
    const MissionEntry& e = table.at(m);
    std::string animal = e.animal;
    // The cast to unsigned char matters: toupper is undefined for negative char values.
    for (char& c : animal)
      c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    texts[static_cast<std::size_t>(m)] = {e.Animalname,
                                          "TIME LIMIT " + Seconds(e.TimeCount) + " SECONDS", animal,
                                          Timer::ClockText(e.TimeCount)};
  }
  return texts;
}

}  // namespace scenes::main_menu
