// How a round flies: drag and fall against a hunting round's published figures, a path that
// does not depend on the physics step, and a sight zeroed where the table says.
#include <gtest/gtest.h>

#include <cmath>

#include "kits/action_camera.h"

namespace {

// A .308 Win 150 grain round: 860 m/s, G1 0.40, zeroed at 100 m.
hs::Ballistics three_oh_eight() {
  hs::Ballistics b;
  b.muzzle_velocity = 860;
  b.drag = hs::Ballistics::drag_of(0.40f);
  b.gravity = 9.81f;
  b.zero_range = 100;
  return b;
}

struct RangeCase {
  float range;
  float drop_min, drop_max;  // metres below the line of sight
  float time_min, time_max;  // seconds
};

TEST(BallisticsTest, AHuntingRoundDropsAndSlowsAsPublished) {
  const hs::Ballistics b = three_oh_eight();
  const RangeCase cases[] = {
      {100, -0.005f, 0.005f, 0.11f, 0.13f},  // the zero
      {200, 0.08f, 0.22f, 0.24f, 0.27f},
      {300, 0.35f, 0.65f, 0.38f, 0.42f},
      {400, 0.85f, 1.40f, 0.53f, 0.59f},
  };
  for (const RangeCase& c : cases) {
    hs::Ballistics::AtRange r = b.at_range(c.range);
    EXPECT_GE(r.drop, c.drop_min) << c.range << " m";
    EXPECT_LE(r.drop, c.drop_max) << c.range << " m";
    EXPECT_GE(r.time, c.time_min) << c.range << " m";
    EXPECT_LE(r.time, c.time_max) << c.range << " m";
  }
  EXPECT_NEAR(b.at_range(300).speed, 650.0f, 20.0f);
}

TEST(BallisticsTest, TheArcIsTheSameAtAnyPhysicsStep) {
  const hs::Ballistics b = three_oh_eight();
  auto fly = [&](float step) {
    hs::Vec3 p{}, v = hs::Vec3{0, 0, 1} * b.muzzle_velocity;
    const int steps = static_cast<int>(std::lround(0.6f / step));
    for (int i = 0; i < steps; ++i) b.advance(p, v, step);
    return p;
  };
  const hs::Vec3 fine = fly(0.0005f), coarse = fly(0.02f), slowed = fly(0.0002f);
  EXPECT_GT(fine.z, 400.0f);
  EXPECT_NEAR(hs::distance(fine, coarse), 0.0f, 0.01f);
  EXPECT_NEAR(hs::distance(fine, slowed), 0.0f, 0.01f);
}

TEST(BallisticsTest, ARoundThatNeitherFallsNorSlowsFliesAlongTheSight) {
  hs::Ballistics straight;  // the bullet's standard flight
  EXPECT_FLOAT_EQ(straight.zero_angle(), 0.0f);
  hs::Vec3 p{}, v{0, 0, 790};
  straight.advance(p, v, 0.02f);
  EXPECT_NEAR(p.z, 15.8f, 1e-4f);
  EXPECT_FLOAT_EQ(v.z, 790.0f);
  const hs::Vec3 sight{0, 0, 1};
  EXPECT_EQ(straight.launch_direction(sight, {0, 1, 0}), sight);
  // A zeroed sight raises the bore, and the round leaves a little upward.
  hs::Vec3 zeroed = three_oh_eight().launch_direction(sight, {0, 1, 0});
  EXPECT_GT(zeroed.y, 0.0f);
  EXPECT_LT(zeroed.y, 0.002f);
}

// A crosswind carries the round downwind, more the further it flies (a .308 in a 4 m/s wind
// drifts about 2 cm at 100 m and about 20 cm at 300 m); a wind along the shot carries it
// nowhere sideways, and the sight's zero is the still-air one whatever blows.
TEST(BallisticsTest, ACrosswindCarriesTheRoundDownwindMoreTheFurtherItFlies) {
  const hs::Ballistics b = three_oh_eight();
  const float near = b.at_range_in_crosswind(100, 4).drift;
  const float far = b.at_range_in_crosswind(300, 4).drift;
  EXPECT_GT(near, 0.015f);
  EXPECT_LT(near, 0.04f);
  EXPECT_GT(far, 0.15f);
  EXPECT_LT(far, 0.32f);
  EXPECT_NEAR(b.at_range_in_crosswind(300, -4).drift, -far, 1e-3f) << "from the other side";
  EXPECT_FLOAT_EQ(b.at_range(300).drift, 0.0f);
  hs::Ballistics windy = b;
  windy.wind = {0, 0, -6};  // straight into the hunter's face
  EXPECT_FLOAT_EQ(windy.zero_angle(), b.zero_angle());
  hs::Vec3 p{}, v = hs::Vec3{0, 0, 1} * b.muzzle_velocity;
  windy.advance(p, v, 0.4f);
  EXPECT_NEAR(p.x, 0.0f, 1e-4f);
  // The same wind square across the flight: the advance itself carries the round.
  windy.wind = {4, 0, 0};
  p = {};
  v = hs::Vec3{0, 0, 1} * b.muzzle_velocity;
  windy.advance(p, v, b.at_range(300).time);
  EXPECT_NEAR(p.x, far, 0.02f);
}

}  // namespace
