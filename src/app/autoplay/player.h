#pragma once
// The built-in player: goes from the consent panel through the menus into the chosen
// missions and hunts them, taking Next after a win and Restart after a loss. It sees only
// the screen (Eyes) and acts only through the input devices (Hands).
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/hunter.h"
#include "app/autoplay/senses.h"

namespace hs::autoplay {

struct Plan {
  std::vector<int> missions;       // mission indices to play, in order; empty: from the menu's first open one on
  int count = -1;                  // outcomes after which the player stops; -1: until the list is done
  std::optional<int> environment;  // 0 snow, 1 forest, 2 desert; none: a different one each mission
  std::optional<int> rifle;        // none: the best rifle it owns or can buy
  bool hunts = true;               // false: it confirms the briefing and does not fire
  bool approaches = false;         // not hunting, it walks up to the animals
  bool pauses = false;             // pauses once in each mission, then resumes
  int tries_per_mission = 3;       // losses before it goes on to the next mission
};

// "0-29", "3", "0,2,5-7" → indices; an error text when the list does not read.
struct MissionListParse {
  std::vector<int> missions;
  std::string error;
};
MissionListParse parse_mission_list(const std::string& text);

class Player {
 public:
  explicit Player(Plan plan) : plan_(std::move(plan)) {
    hunter_.fires = plan_.hunts;
    hunter_.approaches = plan_.approaches;
  }

  // Before every frame: looks at the screen and acts. `outcomes` is the count of missions
  // ended so far (from the transcript, which watches the same screen).
  void act(const Eyes& eyes, Hands& hands, double now, int outcomes);
  bool done() const { return done_; }

 private:
  bool act_on_startup(const Eyes& eyes, Hands& hands);
  bool act_in_menu(const Eyes& eyes, Hands& hands);
  bool act_in_shop(const Eyes& eyes, Hands& hands);
  bool act_in_hunt(const Eyes& eyes, Hands& hands, double now);
  bool tap(const Eyes& eyes, Hands& hands, const std::string& name);
  int wanted_mission() const;
  int wanted_environment() const;
  void mission_ended(bool won);

  Plan plan_;
  Hunter hunter_;
  size_t next_ = 0;      // position in the plan's list
  int losses_ = 0;       // of the current mission
  int seen_outcomes_ = 0;
  int playing_ = -1;     // the mission on screen, as the player chose it
  bool in_mission_ = false;  // between the briefing's OK and the outcome panel
  bool paused_this_mission_ = false;
  bool reading_ = false;     // the briefing is up and being read
  bool done_ = false;
  double calm_until_ = 0;  // a person does not tap faster than the screen settles
  unsigned seen_rifles_ = 0;  // cards looked at on this visit to the shop, one bit each
  int best_rifle_ = 0;
  bool rifle_out_of_reach_ = false;
};

}  // namespace hs::autoplay
