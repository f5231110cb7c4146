#pragma once
// What each mission card of the menu says: the mission's hunt and its time limit.
#include <string>
#include <vector>

namespace scenes::main_menu {

struct MissionCardText {
  std::string hunt;    // "HUNT SIX LION "
  std::string time;    // "TIME LIMIT 320 SECONDS"
  std::string animal;  // "LION", for the mission button
  // "5:20", for the mission button: the small grid reads the limit as the hunt's clock will
  // show it when the mission starts.
  std::string clock;
};

// One entry per mission button; missions the table lacks get empty texts.
std::vector<MissionCardText> mission_card_texts(int buttons);

}  // namespace scenes::main_menu
