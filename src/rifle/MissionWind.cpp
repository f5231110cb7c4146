#include "rifle/MissionWind.h"

#include <algorithm>
#include <cmath>

MissionWind MissionWind::Of(int mission) {
  MissionWind w;
  if (mission < kFirstWindyMission) return w;
  const int windy = mission - kFirstWindyMission;
  w.speed = std::min(kStrongest, kLightest + kGrowth * static_cast<float>(windy));
  // A golden-angle step from mission to mission: each one blows from somewhere new.
  w.toward = std::fmod(137.5f * static_cast<float>(windy) + 60.0f, 360.0f);
  return w;
}

hs::Vec3 MissionWind::velocity() const {
  const float a = toward * hs::kDeg2Rad;
  return hs::Vec3{std::sin(a), 0, std::cos(a)} * speed;
}

std::string MissionWind::Line(hs::Vec3 ahead, hs::Vec3 right) const {
  if (speed <= 0) return {};
  // Where the air comes from, in the hunter's level view.
  const hs::Vec3 from = velocity() * -1.0f;
  const float along = from.x * ahead.x + from.z * ahead.z;
  const float across = from.x * right.x + from.z * right.z;
  const char* side = nullptr;
  if (std::fabs(along) >= std::fabs(across))
    side = along > 0 ? "AHEAD" : "BEHIND";
  else
    side = across > 0 ? "THE RIGHT" : "THE LEFT";
  const int whole = static_cast<int>(std::lround(speed));
  return "WIND " + std::to_string(whole) + " M/S FROM " + side;
}
