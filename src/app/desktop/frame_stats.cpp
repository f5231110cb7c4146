/*
 * Averages wall and CPU time over the frames between two clock readings and logs them once the
 * interval has passed. The start reading and the frame count are reset together, so each line
 * covers only its own span.
 */
#include "app/desktop/frame_stats.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/core/log.h"

namespace hs::desktop {
namespace {

double clock_seconds(clockid_t id) {
  timespec t{};
  clock_gettime(id, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

// The last value belongs to the calling thread, so readings to be subtracted must come from the
// same thread.
FrameClockReading FrameClockReading::now() {
  return {
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
      clock_seconds(CLOCK_PROCESS_CPUTIME_ID), clock_seconds(CLOCK_THREAD_CPUTIME_ID)};
}

std::string FrameStatsLog::line(int frames, const FrameClockReading& span,
                                const RenderStats& last) {
  // With 120 frames in 2 s this gives 60.0 fps and 16.7 ms; 3 s of process CPU gives 25.0 ms,
  // above the wall time because threads add up.
  const double n = frames > 0 ? frames : 1;
  char text[256];
  std::snprintf(text, sizeof text,
                "frame rate: %.1f fps, %.1f ms a frame; CPU %.1f ms a frame over all threads, "
                "%.1f ms on the main thread; %d draw calls, %lld triangles, %d copies",
                span.wall > 0 ? frames / span.wall : 0.0, span.wall * 1000 / n,
                span.process_cpu * 1000 / n, span.thread_cpu * 1000 / n, last.draw_calls,
                static_cast<long long>(last.triangles), last.instances);
  return text;
}

void FrameStatsLog::frame_done(const RenderStats& stats, const FrameClockReading& now) {
  if (!started_) {
    // The first frame only starts the clock: it carries the scene's loading.
    started_ = true;
    start_ = now;
    return;
  }
  ++frames_;
  const FrameClockReading span{now.wall - start_.wall, now.process_cpu - start_.process_cpu,
                               now.thread_cpu - start_.thread_cpu};
  if (span.wall < every_) return;
  // Times are averages, but the draw figures are those of the latest frame alone.
  log_info(line(frames_, span, stats));
  start_ = now;
  frames_ = 0;
}

}  // namespace hs::desktop
