#pragma once
// Drawing with no display at all: an OpenGL 3.3 core context through EGL's surfaceless
// platform (Mesa's software rasteriser will do), rendering into a framebuffer of its own.
// Headless runs use it for their screenshots.
#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "app/desktop/colour_depth_target.h"
#include "platform/render/picture.h"

namespace hs::desktop {

class OffscreenContext {
 public:
  // Null with the reason when EGL or a suitable GL is missing. On success the context is
  // current and its framebuffer bound.
  static std::unique_ptr<OffscreenContext> open(int width, int height, std::string& error);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // What has been drawn, top row first, fully opaque.
  Picture read() const;

 private:
  OffscreenContext() = default;
  bool create_framebuffer(std::string& error);

  void* display_ = nullptr;
  void* context_ = nullptr;
  ColourDepthTarget target_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace hs::desktop
