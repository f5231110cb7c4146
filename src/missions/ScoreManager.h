#pragma once
// The distance score: every kill adds points that grow with the shot's distance, and the
// score, the best distance and the last hit are drawn over the screen.
#include <optional>

#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/ui/ui.h"

class ScoreManager : public hs::Component {
 public:
  static constexpr float kReadoutSeconds = 3.0f;
  // How far below the middle the read-out sits while the kill is shown, in screen heights.
  static constexpr float kBelowTheKill = 0.24f;

  std::optional<hs::OverlayStyle> skin;  // used for the labels when set
  int Score = 0;
  float BestDistance = 0;  // metres

  // Points for a kill of `score` base points from `distance` metres.
  static int Points(int score, float distance);
  void AddScore(int score, float distance);

  bool ReadoutShown() const { return show_; }
  // Takes the last hit's read-out off the screen (a new shot is being shown).
  void HideReadout() { show_ = false; }
  int LastPoints() const { return last_points_; }
  float LastDistance() const { return last_distance_; }

  void on_create() override;
  void on_start() override;
  void on_frame() override;
  void on_overlay(hs::Overlay& overlay) override;

 private:
  float last_distance_ = 0;
  double last_hit_time_ = 0;
  bool show_ = false;
  int last_points_ = 0;
  hs::Subscription on_animal_scored_;
};
