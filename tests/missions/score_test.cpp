// The distance score.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "missions/ScoreManager.h"
#include "platform/ui/ui.h"

namespace {

// The points are (whole tens of distance + 1) × score × multiplier. The multiplier is 1 up to and
// including 500, 2 beyond it, 5 beyond 1000, and 10 by 1600. For 499.9 and score 10 that gives (49
// + 1) × 10 = 500.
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
  // A nearer hit adds (30 + 1) × 10 = 310 points and becomes the last hit, but must not lower the
  // best distance.
  s.AddScore(10, 300);
  EXPECT_EQ(s.Score, 60500 + 310);
  EXPECT_FLOAT_EQ(s.BestDistance, 1200);
  EXPECT_EQ(s.LastPoints(), 310);
  EXPECT_TRUE(s.ReadoutShown());
  // At 60 steps a second, 170 steps are about 2.8 seconds and the next 20 bring it to about 3.2,
  // on either side of the three-second limit.
  step(170);
  EXPECT_TRUE(s.ReadoutShown());
  step(20);
  EXPECT_FALSE(s.ReadoutShown());
}

}  // namespace

namespace {

class ScoreOverlayTest : public hs::testing::EngineTest {};

TEST_F(ScoreOverlayTest, DrawsScoreBestAndTheLastHitOverTheScreen) {
  hs::UiSystem& ui = hs::install_ui(*engine);
  auto& s = engine->create_object("Score").add<ScoreManager>();
  step();
  // The fraction is there to show that the readouts cut the distance to whole metres: 1200.7
  // appears as 1200.
  s.AddScore(100, 1200.7f);
  step();
  const hs::Overlay& overlay = ui.overlay();
  const hs::OverlayCommand* score = overlay.find("SCORE 60500");
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->rect, (hs::Rect{20, 20, 300, 40}));
  EXPECT_EQ(score->style.font_size, 35);
  EXPECT_EQ(score->style.color, hs::Color::white()) << "light text, read on dark and bright";
  const hs::OverlayCommand* best = overlay.find("BEST 1200 M.");
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->style.font_size, 20);
  const hs::OverlayCommand* hit = overlay.find("1200 M.\n+60500");
  ASSERT_NE(hit, nullptr);
  float cx = overlay.screen_width() / 2.0f, cy = overlay.screen_height() / 2.0f;
  // A box of 300 by 100 is centred by starting half its size left of and above the middle of the
  // screen.
  EXPECT_EQ(hit->rect, (hs::Rect{cx - 150, cy - 50, 300, 100}));
  EXPECT_EQ(hit->style.alignment, hs::TextAnchor::middle_center);
  // About 3.3 seconds pass, so the hit readout is gone.
  step(200);
  EXPECT_EQ(ui.overlay().find("1200 M.\n+60500"), nullptr);
}

}  // namespace
