#pragma once
// The world drawn at a share of the screen's pixels and stretched back over it with linear
// filtering, so a low quality level shades fewer fragments on a software rasteriser while
// the UI drawn afterwards stays at the screen's full size and sharp.
#include <epoxy/gl.h>

#include "app/desktop/colour_depth_target.h"

namespace hs::desktop {

class ScaledFrame {
 public:
  ScaledFrame() = default;
  ScaledFrame(const ScaledFrame&) = delete;
  ScaledFrame& operator=(const ScaledFrame&) = delete;
  ~ScaledFrame();

  // Draws from here on into a colour and depth target `scale` times the bound viewport in
  // each direction (made or resized as needed), cleared to black, until end(). False when
  // the scale leaves the viewport as it is or the GPU cannot give one; nothing changes then.
  bool begin(float scale);
  // Stretches what was drawn over the viewport begin() found and binds its framebuffer again.
  void end();
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  bool make(int width, int height);
  void release();

  ColourDepthTarget buffers_;
  int width_ = 0;
  int height_ = 0;
  GLint previous_ = 0;
  GLint viewport_[4] = {0, 0, 0, 0};
};

}  // namespace hs::desktop
