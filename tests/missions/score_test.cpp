// The distance score.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "missions/ScoreManager.h"

namespace {

TEST(ScorePoints, GrowWithDistanceAndItsMultiplier) {
  struct Case {
    int score;
    float distance;
    int points;
  } cases[] = {
      {100, 1200, (120 + 1) * 100 * 5}, {10, 0, 10},
      {10, 499.9f, (49 + 1) * 10},      {10, 500, (50 + 1) * 10},  // 500 is not beyond 500
      {10, 500.5f, (50 + 1) * 10 * 2},  {10, 1000.5f, (100 + 1) * 10 * 5},
      {10, 1600, (160 + 1) * 10 * 10},  {50, 300, (30 + 1) * 50},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScoreManager::Points(c.score, c.distance), c.points) << c.distance;
}

class ScoreTest : public hs::testing::EngineTest {};

TEST_F(ScoreTest, AddsKeepsTheBestDistanceAndHidesTheReadoutAfterThreeSeconds) {
  auto& s = engine->create_object("Score").add<ScoreManager>();
  step();
  s.AddScore(100, 1200);
  s.AddScore(10, 300);
  EXPECT_EQ(s.Score, 60500 + 310);
  EXPECT_FLOAT_EQ(s.BestDistance, 1200);
  EXPECT_EQ(s.LastPoints(), 310);
  EXPECT_TRUE(s.ReadoutShown());
  step(170);
  EXPECT_TRUE(s.ReadoutShown());
  step(20);
  EXPECT_FALSE(s.ReadoutShown());
}

}  // namespace
