/*
 * Creates and deletes two renderbuffers and the framebuffer that joins them. Each name goes into
 * the caller's struct as soon as it is made, so release can also clean up after a failed creation.
 */
#include "app/desktop/colour_depth_target.h"

namespace hs::desktop {

bool make_colour_depth_target(int width, int height, ColourDepthTarget& out) {
  glGenRenderbuffers(1, &out.colour);
  glBindRenderbuffer(GL_RENDERBUFFER, out.colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &out.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, out.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &out.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, out.colour);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, out.depth);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void release(ColourDepthTarget& target) {
  // Zero marks a name that was not made; emptying the struct afterwards makes a second release do
  // nothing.
  if (target.framebuffer != 0) glDeleteFramebuffers(1, &target.framebuffer);
  if (target.colour != 0) glDeleteRenderbuffers(1, &target.colour);
  if (target.depth != 0) glDeleteRenderbuffers(1, &target.depth);
  target = {};
}

}  // namespace hs::desktop
