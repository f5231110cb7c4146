#pragma once
// The wind of a mission: none in the first missions, where the hunter learns the rifle's drop,
// then a steady wind that grows with the missions. It is the same from the first shot to the
// last and at every try of the mission, and the HUD shows it, so a miss it causes is the
// hunter's to foresee.
#include <string>

#include "platform/core/math.h"

struct MissionWind {
  static constexpr int kFirstWindyMission = 5;  // missions 1 to 5 (index 0 to 4) are calm
  static constexpr float kLightest = 1.0f, kStrongest = 4.0f;  // m/s
  static constexpr float kGrowth = 0.1f;                       // m/s more each mission

  float speed = 0;   // m/s
  float toward = 0;  // degrees about the up axis the air moves toward (0: +z)

  static MissionWind Of(int mission);
  // The air's motion in the world, m/s.
  hs::Vec3 velocity() const;
  // "WIND 3 M/S FROM THE LEFT": the wind as a hunter looking along `ahead` (with `right` to
  // his right) feels it; empty when the air is still.
  std::string Line(hs::Vec3 ahead, hs::Vec3 right) const;
};
