// The mission clock and the slow-motion manager.
#include <gtest/gtest.h>

#include "animals/DamageManager.h"
#include "missions/TimeManager_Tarn.h"
#include "missions/gameplay_fixture.h"

namespace {

// Follows the mission time from its text form to its effect on the game. ClockText is checked
// alone first. The ClockTest cases then load a mission, release the briefing with OnObjectiveOk
// and step frames until the clock counts, fails or is frozen by success. The SlowMotionTest cases
// use a bare engine, because TimeManager_Tarn changes the same global time scale that the briefing
// and the end panels hold down.
TEST(ClockText, MinutesAndTwoDigitSecondsOfTheRoundedTime) {
  // Rounding comes before the split into minutes: 59.7 becomes 60 and shows "1:00", and 125.7
  // becomes 126 and shows "2:06". Negative time shows as zero.
  struct Case {
    float left;
    const char* shown;
  } cases[] = {{125.7f, "2:06"}, {59.7f, "1:00"}, {119.6f, "2:00"}, {120.0f, "2:00"},
               {69.0f, "1:09"},  {9.9f, "0:10"},  {9.2f, "0:09"},   {0.4f, "0:00"},
               {-3.0f, "0:00"},  {600.0f, "10:00"}};
  for (const Case& c : cases) EXPECT_EQ(Timer::ClockText(c.left), c.shown) << c.left;
}

class ClockTest : public hs_test::GameplayTest {};

TEST_F(ClockTest, BriefingHoldsTheSceneAndTheClockUntilOk) {
  load(0);
  EXPECT_FLOAT_EQ(hs::time().time_scale, Timer::kBriefingTimeScale);
  EXPECT_FLOAT_EQ(timer().time, 120.0f);
  step(120);
  EXPECT_FLOAT_EQ(timer().time, 120.0f);
  EXPECT_EQ(timer().timerText->text, "");

  hud().OnObjectiveOk();
  EXPECT_FALSE(shown(hud().ObjectivePanel));
  EXPECT_FLOAT_EQ(hs::time().time_scale, 1.0f);
  EXPECT_TRUE(GlobalScripts::GameStarted);
  step();
  EXPECT_EQ(timer().timerText->text, "2:00");
  step_seconds(5);
  // One frame ran before these five seconds, so the clock is slightly below 115 and the tolerance
  // has to cover that.
  EXPECT_NEAR(timer().time, 115.0f, 0.05f);
}

TEST_F(ClockTest, RunsRedUnderTenSecondsAndFailsOnce) {
  load(0);
  hud().OnObjectiveOk();
  // One frame from 10.5 still leaves more than ten seconds; the next full second brings it to
  // about 9.5, where the text must be red.
  timer().time = 10.5f;
  step();
  EXPECT_NE(timer().timerText->color, hs::Color::red());
  step_seconds(1);
  EXPECT_EQ(timer().timerText->color, hs::Color::red());
  step_seconds(10);
  EXPECT_TRUE(GlobalScripts::timeOver);
  EXPECT_TRUE(shown(timer().Timeup));
  EXPECT_TRUE(shown(hud().failedPanel));
  EXPECT_FLOAT_EQ(hs::time().time_scale, 0.0f);
  EXPECT_EQ(log.count_containing("mission 0: failed"), 1);
  // Frozen and stopped: nothing more is reported however long it stands.
  hs::time().time_scale = 1;
  // The scale was put back to 1 by hand, so only the timer's own stopped state can prevent a
  // second failure here.
  step_seconds(3);
  EXPECT_EQ(log.count_containing("mission 0: failed"), 1);
}

TEST_F(ClockTest, SuccessFreezesTheClockSoItNeverFailsAfterwards) {
  load(0);
  hud().OnObjectiveOk();
  // With half a second left, the two seconds stepped below would run out if success did not stop
  // the clock.
  timer().time = 0.5f;
  DamageManager::KilledAnimal = 1;
  hud().Complete_level();
  float frozen = timer().time;
  step_seconds(2);
  EXPECT_FLOAT_EQ(timer().time, frozen);
  EXPECT_FALSE(shown(hud().failedPanel));
  EXPECT_EQ(log.count_containing("mission 0: failed"), 0);
}

class SlowMotionTest : public hs::testing::EngineTest {};

TEST_F(SlowMotionTest, DropsAtOnceThenClimbsByRealTimeToAtMostOneHalf) {
  auto& manager = engine->create_object("Slow").add<TimeManager_Tarn>();
  step();
  manager.DoSlowotion(0.05f, 400);
  EXPECT_FLOAT_EQ(hs::time().time_scale, 0.05f);
  // The physics step shrinks with the scale: 0.05 times the normal 0.02 is 0.001.
  EXPECT_FLOAT_EQ(hs::time().fixed_delta, 0.001f);
  step(60);  // one real second
  // The second argument is the recovery time in seconds for a full unit of scale, so one second
  // adds 1/400, or 0.0025.
  EXPECT_NEAR(hs::time().time_scale, 0.05f + 1.0f / 400, 1e-4f);
  EXPECT_FLOAT_EQ(hs::time().fixed_delta, 0.001f);  // recovery leaves the physics step alone
  // Another 200 seconds would add 0.5 and pass 0.55, so this reaches the cap of one half.
  step(60 * 200);
  EXPECT_FLOAT_EQ(hs::time().time_scale, 0.5f);

  manager.DoSlowotion(1, 1);  // normal time back: nothing left to recover
  step(60);
  EXPECT_FLOAT_EQ(hs::time().time_scale, 1.0f);
  EXPECT_FLOAT_EQ(hs::time().fixed_delta, 0.02f);
}

TEST_F(SlowMotionTest, AFrozenGameStaysFrozen) {
  auto& manager = engine->create_object("Slow").add<TimeManager_Tarn>();
  step();
  manager.DoSlowotion(0.01f, 300);
  hs::time().time_scale = 0;  // paused behind a panel
  // Recovery is still pending from the call above, yet a scale of zero must not climb, or the game
  // would creep forward behind its panel.
  step(120);
  EXPECT_FLOAT_EQ(hs::time().time_scale, 0.0f);
}

TEST_F(SlowMotionTest, BriefingFreezeIsNotPulledUp) {
  engine->create_object("Slow").add<TimeManager_Tarn>();
  hs::time().time_scale = Timer::kBriefingTimeScale;
  step(120);
  EXPECT_FLOAT_EQ(hs::time().time_scale, Timer::kBriefingTimeScale);
}

}  // namespace
