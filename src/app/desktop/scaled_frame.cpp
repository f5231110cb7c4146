/*
 * Redirects drawing into a smaller offscreen target and then stretches the result over the
 * original viewport. begin() works out the reduced size from the current viewport and reuses the
 * buffers while that size stays the same. end() relies on the framebuffer and viewport saved
 * there, so it may be called only after begin() returned true.
 */
#include "app/desktop/scaled_frame.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace hs::desktop {

ScaledFrame::~ScaledFrame() {
  release();
}

void ScaledFrame::release() {
  desktop::release(buffers_);
  width_ = height_ = 0;
}

bool ScaledFrame::make(int width, int height) {
  width_ = width;
  height_ = height;
  return make_colour_depth_target(width, height, buffers_);
}

bool ScaledFrame::begin(float scale) {
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous_);
  glGetIntegerv(GL_VIEWPORT, viewport_);
  // A 1280 x 720 viewport at scale 0.5 gives 640 x 360. The floor of 1 keeps a tiny scale from
  // asking for an empty target.
  const auto scaled = [scale](GLint side) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(side) * scale)));
  };
  const int width = scaled(viewport_[2]), height = scaled(viewport_[3]);
  // Returns before anything is bound, so a scale of 1 or more costs no extra copy.
  if (width >= viewport_[2] && height >= viewport_[3]) return false;
  if (width != width_ || height != height_) {
    release();
    if (!make(width, height)) {
      log_warning("renderer: no target for the scaled world; it is drawn at full size");
      release();
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
      return false;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, buffers_.framebuffer);
  glViewport(0, 0, width_, height_);
  // A camera that clears nothing would otherwise show an older frame of this target.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return true;
}

void ScaledFrame::end() {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, buffers_.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous_));
  // Colour alone is copied: GL rejects linear filtering for depth. Whatever is drawn after this
  // cannot be depth-tested against the scaled world.
  glBlitFramebuffer(0, 0, width_, height_, viewport_[0], viewport_[1], viewport_[0] + viewport_[2],
                    viewport_[1] + viewport_[3], GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
  glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
}

}  // namespace hs::desktop
