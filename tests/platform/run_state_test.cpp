/*
 * Checks three small core pieces: run values return to their initial value on a reset, the seeded
 * generator replays its sequence, and a log capture keeps lines in the order they were written.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/run_state.h"

namespace {
struct Sample {
  static inline hs::RunValue<int> counter{7};
  static inline hs::RunValue<bool> flag{false};
};
}  // namespace

TEST(RunState, ResetRestoresEveryInitialValue) {
  Sample::counter = 42;
  Sample::flag = true;
  hs::reset_run_state();
  EXPECT_EQ(Sample::counter, 7);
  EXPECT_FALSE(Sample::flag);
}

TEST(Random, IntegerRangeExcludesUpperBoundAndSeedRepeats) {
  hs::random::seed(99);
  std::vector<int> first;
  for (int i = 0; i < 2000; ++i) {
    int v = hs::random::range(-200, 200);
    ASSERT_GE(v, -200);
    ASSERT_LT(v, 200);
    first.push_back(v);
  }
  hs::random::seed(99);
  // Reseeding with 99 must replay all 2000 values, which is why the first pass stores them.
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(hs::random::range(-200, 200), first[i]);
  // An empty range returns its lower bound, so the excluded upper bound does not apply here.
  EXPECT_EQ(hs::random::range(5, 5), 5);
}

TEST(Log, CaptureSeesLinesInOrder) {
  hs::LogCapture capture;
  hs::log_info("one");
  hs::log_error("ex-two");
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(capture.lines()[1].level, hs::LogLevel::error);
  EXPECT_EQ(capture.count("one"), 1);
  EXPECT_TRUE(capture.contains("ex-"));
}
