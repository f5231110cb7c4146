#pragma once
// The frame-rate read-out of a drawn run (--frame-stats SECONDS): every few seconds one log
// line with the frames per second, the time and the CPU time a frame took (over all
// threads, the software rasteriser's included, and on the main thread alone), and what the
// renderer drew.
#include <cstdint>
#include <string>

#include "app/desktop/game_renderer.h"

namespace hs::desktop {

struct FrameClockReading {
  double wall = 0;         // seconds, steady clock
  double process_cpu = 0;  // seconds of CPU over all threads
  double thread_cpu = 0;   // seconds of CPU on this thread
  static FrameClockReading now();
};

class FrameStatsLog {
 public:
  explicit FrameStatsLog(double every_seconds) : every_(every_seconds) {}
  // After each drawn frame. Writes a line once `every_seconds` have passed since the last.
  void frame_done(const RenderStats& stats) { frame_done(stats, FrameClockReading::now()); }
  void frame_done(const RenderStats& stats, const FrameClockReading& now);

  static std::string line(int frames, const FrameClockReading& span, const RenderStats& last);

 private:
  double every_;
  bool started_ = false;
  FrameClockReading start_;
  int frames_ = 0;
};

}  // namespace hs::desktop
