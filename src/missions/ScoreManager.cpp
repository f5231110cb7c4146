#include "missions/ScoreManager.h"

#include <cmath>
#include <limits>
#include <string>

#include "animals/HuntEvents.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"

int ScoreManager::Points(int score, float distance) {
  int multiplier = distance > 1500 ? 10 : distance > 1000 ? 5 : distance > 500 ? 2 : 1;
  // Whole part of a tenth of the distance, as the score has always been counted.
  double tenth = std::trunc(static_cast<double>(distance) * 0.1);
  double points = (tenth + 1) * score * multiplier;
  // A wild distance must not wrap the score round to a negative number.
  if (points > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (points < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(points);
}

void ScoreManager::AddScore(int score, float distance) {
  int points = Points(score, distance);
  long long total = static_cast<long long>(Score) + points;
  Score = total > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                  : static_cast<int>(total);
  last_points_ = points;
  last_distance_ = distance;
  if (distance > BestDistance) BestDistance = distance;
  show_ = true;
  last_hit_time_ = hs::time().time;
}

void ScoreManager::on_create() {
  on_animal_scored_ = HuntEvents::animal_scored.ref().connect([this](int points, float distance) {
    if (object().active_in_hierarchy()) AddScore(points, distance);
  });
}

void ScoreManager::on_start() {
  Score = 0;
  BestDistance = 0;
}

void ScoreManager::on_frame() {
  if (show_ && hs::time().time - last_hit_time_ > kReadoutSeconds) show_ = false;
}

void ScoreManager::on_overlay(hs::Overlay& overlay) {
  hs::OverlayStyle big = skin.value_or(hs::Overlay::label_style());
  big.font_size = 35;
  // Light, as every HUD text: the renderer rims it dark, so it reads on the scope's black
  // ring, the failure panel and bright snow alike.
  big.color = hs::Color::white();
  big.alignment = hs::TextAnchor::upper_left;
  hs::OverlayStyle small = big;
  small.font_size = 20;
  overlay.label({20, 20, 300, 40}, "SCORE " + std::to_string(Score), big);
  overlay.label({20, 60, 300, 40},
                "BEST " + std::to_string(static_cast<long long>(BestDistance)) + " M.", small);
  if (!show_) return;
  hs::OverlayStyle centred = big;
  centred.alignment = hs::TextAnchor::middle_center;
  const auto width = static_cast<float>(overlay.screen_width());
  const auto height = static_cast<float>(overlay.screen_height());
  const float cx = width / 2.0f;
  float cy = height / 2.0f;
  // Over the crosshair while the player aims; while another camera shows the kill, the
  // animal is where the crosshair was, so the read-out drops below it to let it be seen.
  const bool kill_shown = hs::main_camera() == nullptr && !hs::Cameras::all().empty();
  if (kill_shown) cy += height * kBelowTheKill;
  overlay.label({cx - 150, cy - 50, 300, 100},
                std::to_string(static_cast<long long>(last_distance_)) + " M.\n+" +
                    std::to_string(last_points_),
                centred);
}
