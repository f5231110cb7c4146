/*
 * Measures waits, delayed calls and physics steps against scaled and real time. Waiter starts a
 * scaled wait, a real-time wait and a delayed call with the same duration, so one run shows which
 * clock each follows. Frames last 1/60 s, and time_scale is set to stretch or stop the scaled
 * clock before the frames are stepped.
 */
#include "common/engine_fixture.h"

using hs::testing::EngineTest;

namespace {

class Waiter : public hs::Component {
 public:
  bool scaled_done = false, real_done = false, invoked = false;
  int physics_steps = 0;
  void on_physics_step() override { ++physics_steps; }
  hs::Routine WaitScaled(float s) {
    co_await hs::wait_seconds(s);
    scaled_done = true;
  }
  hs::Routine WaitReal(float s) {
    co_await hs::wait_real_seconds(s);
    real_done = true;
  }
  void Ring() { invoked = true; }
  void schedule_ring(float delay) { HS_INVOKE(Ring, delay); }
  void cancel_ring() { HS_CANCEL_INVOKE(Ring); }
  bool ring_pending() const { return HS_IS_INVOKING(Ring); }
  void start_all(float seconds) {
    HS_START_ROUTINE(WaitScaled, seconds);
    HS_START_ROUTINE(WaitReal, seconds);
    HS_INVOKE(Ring, seconds);
  }
};

}  // namespace

TEST_F(EngineTest, AtTimeScaleZeroScaledWaitsStandStillWhileRealWaitsRun) {
  auto& w = engine->create_object("w").add<Waiter>();
  engine->time().time_scale = 0.0f;
  w.start_all(1.0f);
  // 120 frames are two real seconds, enough for the one-second real wait, while scaled time adds
  // up to zero.
  step(120);
  EXPECT_FALSE(w.scaled_done);
  EXPECT_FALSE(w.invoked);
  EXPECT_TRUE(w.real_done);
  EXPECT_EQ(w.physics_steps, 0);
  engine->time().time_scale = 1.0f;
  // 61 frames rather than 60, so rounding in the summed frame times cannot leave the wait just
  // short of one second.
  step(61);
  EXPECT_TRUE(w.scaled_done);
  EXPECT_TRUE(w.invoked);
}

TEST_F(EngineTest, AtTinyTimeScaleOneSecondNeverPassesInTenThousandFrames) {
  auto& w = engine->create_object("w").add<Waiter>();
  engine->time().time_scale = 1e-7f;
  w.start_all(1.0f);
  // About 167 real seconds, but only about 0.000017 scaled ones.
  step(10000);
  EXPECT_FALSE(w.scaled_done);
  EXPECT_FALSE(w.invoked);
  EXPECT_TRUE(w.real_done);
}

TEST_F(EngineTest, FixedStepsPerFrameFollowTheTimeScale) {
  struct Case {
    float scale;
    int frames;
    int expected_steps;
  };
  // 1/60 s frames with a 0.02 s step: 50 steps per 60 frames at scale 1.
  for (Case c : {Case{1.0f, 60, 50}, Case{0.5f, 60, 25}, Case{0.1f, 120, 10}, Case{2.0f, 30, 50}}) {
    auto& w = engine->create_object("w").add<Waiter>();
    engine->time().time_scale = c.scale;
    step(c.frames);
    // At scale 0.1, 120 frames are 0.2 scaled seconds, or 10 steps; one step of slack allows for
    // time left over from the previous case.
    EXPECT_NEAR(w.physics_steps, c.expected_steps, 1) << "scale " << c.scale;
    engine->destroy(&w.object());
    step();
  }
}

TEST_F(EngineTest, ScheduledCallsKeepRunningWhileInactiveAndDieWithTheComponent) {
  auto& w = engine->create_object("w").add<Waiter>();
  w.schedule_ring(0.5f);
  w.object().set_active(false);
  step(40);
  EXPECT_TRUE(w.invoked);

  auto& other = engine->create_object("o").add<Waiter>();
  other.schedule_ring(0.5f);
  EXPECT_TRUE(other.ring_pending());
  other.cancel_ring();
  EXPECT_FALSE(other.ring_pending());
  // Scheduled again after the cancel, so a call is really pending when the object is destroyed.
  other.schedule_ring(0.5f);
  engine->destroy(&other.object());
  step(60);  // would crash or ring on a dead component if the call outlived it
}

TEST_F(EngineTest, RepeatingCallRunsAtItsRate) {
  struct Counter : hs::Component {
    int n = 0;
    void Tick() { ++n; }
    void begin() { HS_INVOKE_REPEATING(Tick, 0.0f, 0.25f); }
  };
  auto& c = engine->create_object("c").add<Counter>();
  c.begin();
  // Calls fall at 0, 0.25, 0.5, 0.75 and 1 second, which makes five.
  step(61);  // a little over one second
  EXPECT_EQ(c.n, 5);
}
