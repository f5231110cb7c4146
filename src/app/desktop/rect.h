#pragma once
// Screen rectangles in pixels (origin at the top left, y down) and texture sub-rectangles.

namespace hs::desktop {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
};

struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // v0 is the top row of the picture
};

}  // namespace hs::desktop
