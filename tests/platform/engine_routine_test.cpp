/*
 * Drives coroutine routines on a small component and checks when they run, wait and stop. Stepper
 * starts its routines through the macros; each wait hands control back to the engine, and the
 * tests advance frames with step() and read the component's counters to see how far a routine got.
 * A started routine runs up to its first wait inside the start call, so counts begin before any
 * step.
 */
#include "common/engine_fixture.h"

using hs::testing::EngineTest;

namespace {

class Stepper : public hs::Component {
 public:
  int ticks = 0;
  bool flag = false;
  bool after_flag = false;
  int order_marker = 0;
  hs::Routine Count() {
    for (;;) {
      ++ticks;
      co_await hs::next_frame();
    }
  }
  hs::Routine WaitFlag() {
    co_await hs::wait_until([this] { return flag; });
    after_flag = true;
  }
  hs::Routine AtEnd() {
    co_await hs::end_of_frame();
    // 2 means the late-frame hook had already run when the wait ended, 1 that it had not.
    order_marker = late_seen ? 2 : 1;
  }
  void on_late_frame() override { late_seen = true; }
  bool start_count() { return HS_START_ROUTINE(Count); }
  void start_wait_flag() { HS_START_ROUTINE(WaitFlag); }
  void start_at_end() { HS_START_ROUTINE(AtEnd); }
  void stop_count() { HS_STOP_ROUTINE(Count); }
  bool late_seen = false;
};

}  // namespace

TEST_F(EngineTest, RoutinesStopWhenTheirObjectIsDeactivated) {
  auto& s = engine->create_object("s").add<Stepper>();
  EXPECT_TRUE(s.start_count());
  EXPECT_EQ(s.ticks, 1) << "a routine runs at once up to its first wait";
  step(3);
  // One tick from the start call plus one for each of three frames.
  EXPECT_EQ(s.ticks, 4);
  s.object().set_active(false);
  s.object().set_active(true);
  // Switching the object back on does not revive the routine, so the count stays at 4.
  step(3);
  EXPECT_EQ(s.ticks, 4);
  EXPECT_FALSE(s.is_routine_running("Count"));
}

TEST_F(EngineTest, RoutineCannotStartOnAnInactiveObject) {
  auto& s = engine->create_object("s").add<Stepper>();
  s.object().set_active(false);
  EXPECT_FALSE(s.start_count());
  EXPECT_EQ(s.ticks, 0);
  EXPECT_TRUE(log.contains("is inactive"));
}

TEST_F(EngineTest, RoutinesStopByNameAndAll) {
  auto& s = engine->create_object("s").add<Stepper>();
  s.start_count();
  s.start_wait_flag();
  s.stop_count();
  step(2);
  EXPECT_EQ(s.ticks, 1);
  EXPECT_TRUE(s.is_routine_running("WaitFlag"));
  s.stop_all_routines();
  // The flag turns true only after the stop, so a surviving WaitFlag would set after_flag within
  // these frames.
  s.flag = true;
  step(2);
  EXPECT_FALSE(s.after_flag);
}

TEST_F(EngineTest, PredicateWaitResumesOnALaterFrameAndEndOfFrameAfterLateFrame) {
  auto& s = engine->create_object("s").add<Stepper>();
  s.flag = true;
  s.start_wait_flag();
  EXPECT_FALSE(s.after_flag) << "never resumes in the frame it started waiting";
  step();
  EXPECT_TRUE(s.after_flag);
  s.start_at_end();
  step();
  EXPECT_EQ(s.order_marker, 2);
}

TEST_F(EngineTest, RoutineEndsWithItsDestroyedComponent) {
  auto& s = engine->create_object("s").add<Stepper>();
  s.start_count();
  engine->destroy(&s.object());
  step(3);  // sanitizers catch a resumed frame of a freed component
  SUCCEED();
}
