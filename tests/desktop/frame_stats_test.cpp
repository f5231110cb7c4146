// The frame-rate read-out: one line every few seconds with the rate, the frame and CPU
// times and what was drawn; the first frame (the scene's loading) does not count.
#include "app/desktop/frame_stats.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace {

using namespace hs::desktop;

TEST(FrameStatsLog, OneLineEveryIntervalWithTheAverages) {
  hs::LogCapture log;
  FrameStatsLog stats(2.0);
  hs::desktop::RenderStats drawn;
  drawn.draw_calls = 180;
  drawn.triangles = 61000;
  drawn.instances = 1400;
  // The loading frame, then 25 ms frames costing 80 ms of CPU over all threads, 20 on this one.
  stats.frame_done(drawn, {100.0, 10.0, 5.0});
  for (int i = 1; i <= 200; ++i)
    stats.frame_done(drawn, {100.0 + 0.025 * i, 10.0 + 0.08 * i, 5.0 + 0.02 * i});
  const std::vector<std::string> lines = log.texts();
  int reports = 0;
  for (const std::string& line : lines) {
    if (line.rfind("frame rate: ", 0) != 0) continue;
    ++reports;
    EXPECT_EQ(
        line,
        "frame rate: 40.0 fps, 25.0 ms a frame; CPU 80.0 ms a frame over all threads, 20.0 ms "
        "on the main thread; 180 draw calls, 61000 triangles, 1400 copies");
  }
  EXPECT_EQ(reports, 2) << "5 seconds of frames, a line every 2";
}

}  // namespace
