#pragma once
// The readable account of a run: what someone watching the screen would write down. It only
// watches (scene, HUD texts, panels, the saved progress) and never changes the game, so a
// replayed run writes the same account line for line.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace hs::autoplay {

struct RunSummary {
  int missions_played = 0;  // outcomes seen
  int missions_won = 0;
  int missions_lost = 0;
  int shots = 0;
  int head_shots = 0;
  int body_shots = 0;
  int kills = 0;
  int bullet_times = 0;
  int coins_at_start = -1;
  int coins = 0;
  int unlocked = 0;
  std::uint64_t frames = 0;
  double game_seconds = 0;
};

class Transcript {
 public:
  explicit Transcript(std::ostream& out) : out_(out) {}

  // After every engine frame.
  void observe(Engine& engine);
  // The closing summary.
  void finish(Engine& engine);

  const RunSummary& summary() const { return summary_; }
  // Outcomes so far: the player counts its missions by them too.
  int outcomes() const { return summary_.missions_played; }

 private:
  void line(const std::string& text);
  void observe_scene(Engine& engine);
  void observe_hunt(Engine& engine);
  void observe_fire(Engine& engine);
  void observe_shots(Engine& engine);
  void observe_bullet_time(Engine& engine);
  void observe_outcome(Engine& engine);
  void progress_line();

  std::ostream& out_;
  RunSummary summary_;
  std::string scene_;
  // The HUD whose briefing, and whose outcome, was written: a reloaded scene has a new one.
  Ref<Component> briefed_hud_;
  Ref<Component> outcome_hud_;
  int killed_ = 0;
  int coins_ = -1;
  std::vector<Ref<SceneObject>> bullets_;  // those already counted
  std::string shot_distance_;
  bool in_bullet_time_ = false;
  bool ad_up_ = false;
  bool paused_ = false;
};

}  // namespace hs::autoplay
