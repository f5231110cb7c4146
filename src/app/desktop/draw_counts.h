#pragma once
// What the GL work of a frame amounted to: every draw call and the triangles it asked
// for, counted where the calls are made, read and reset by the renderer once a frame.
#include <cstdint>

namespace hs::desktop {

struct DrawCounts {
  int calls = 0;
  std::int64_t triangles = 0;
  void add(std::int64_t triangle_count, int call_count = 1) {
    calls += call_count;
    triangles += triangle_count;
  }
};

// The counts since the last reset (one GL context draws at a time).
DrawCounts& draw_counts();

}  // namespace hs::desktop
