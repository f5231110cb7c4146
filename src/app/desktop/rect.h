#pragma once
// Texture sub-rectangles; screen rectangles are the engine's Rect (pixels, origin at
// the top left, y down).
#include "platform/render/draw_types.h"

namespace hs::desktop {

struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // v0 is the top row of the picture
};

}  // namespace hs::desktop
