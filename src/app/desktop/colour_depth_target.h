#pragma once
// A framebuffer drawing into a colour and a depth renderbuffer of one size: the off-screen
// runner's whole frame and the lowest quality level's smaller world are drawn into one.
#include <epoxy/gl.h>

namespace hs::desktop {

struct ColourDepthTarget {
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;
};

// Makes the buffers and leaves the framebuffer bound. False when the driver cannot draw into
// them; what was made is still in `out`, for release().
bool make_colour_depth_target(int width, int height, ColourDepthTarget& out);
// Deletes what `target` holds and empties it.
void release(ColourDepthTarget& target);

}  // namespace hs::desktop
