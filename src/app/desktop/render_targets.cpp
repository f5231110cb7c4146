/*
 * Keeps a framebuffer, a colour texture and a depth buffer for each picture name and redirects
 * drawing into them. begin() remembers the current framebuffer and viewport, builds the target
 * again if its size differs, and binds it; end() puts the remembered state back. There is one set
 * of remembered state, so begin/end pairs cannot be nested. The GL context must be current for
 * these calls and for the destructor.
 */
#include "app/desktop/render_targets.h"

#include "platform/core/log.h"

namespace hs::desktop {

RenderTargets::~RenderTargets() {
  for (auto& [name, target] : targets_) release(target);
}

// Resetting the handles to zero makes a repeated call skip the deletions.
void RenderTargets::release(Target& target) {
  if (target.framebuffer != 0) glDeleteFramebuffers(1, &target.framebuffer);
  if (target.depth != 0) glDeleteRenderbuffers(1, &target.depth);
  target = Target{};
}

// Leaves the new framebuffer bound, and on failure leaves its objects in `target`, so the caller
// has to release them and bind the old framebuffer again.
bool RenderTargets::make(Target& target, int width, int height) {
  GLuint colour = 0;
  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The texture has a single level; GL's default minifying filter expects mipmaps and would make
  // it incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  target.colour = Texture::adopt(colour, width, height);
  glGenRenderbuffers(1, &target.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &target.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool RenderTargets::begin(const std::string& name, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous_);
  glGetIntegerv(GL_VIEWPORT, viewport_);
  Target& target = targets_[name];
  if (target.colour.width() != width || target.colour.height() != height) {
    release(target);
    if (!make(target, width, height)) {
      log_warning("renderer: cannot draw the picture \"" + name + "\"; it stays blank");
      release(target);
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
      return false;
    }
  }
  // Nothing is cleared here, so a reused target still holds its last picture until the caller
  // clears it.
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glViewport(0, 0, width, height);
  return true;
}

void RenderTargets::end() {
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
  glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
}

const Texture* RenderTargets::find(const std::string& name) const {
  auto it = targets_.find(name);
  // A failed begin() leaves an entry without a texture, hence the second test. Map entries do not
  // move when names are added, but a resize replaces the texture behind a returned pointer.
  return it == targets_.end() || it->second.colour.empty() ? nullptr : &it->second.colour;
}

}  // namespace hs::desktop
