/*
 * Sets up OpenGL without a window, through EGL, and reads the drawn picture back. Opening goes
 * from display to context to framebuffer, each step needing the one before, and leaves the context
 * current on the calling thread. Drawing and reading belong on that thread, because a GL context
 * is current per thread.
 */
#include "app/desktop/offscreen.h"

#include <epoxy/egl.h>

#include <algorithm>
#include <cstdio>

#include "app/desktop/screenshot.h"

namespace hs::desktop {
namespace {

// Call it straight after the failing EGL call: eglGetError reports the latest call and resets the
// code when read.
std::string egl_error(const char* what) {
  return std::string(what) + " (EGL error 0x" + [] {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(eglGetError()));
    return std::string(hex);
  }() + ")";
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::open(int width, int height,
                                                         std::string& error) {
  // Owned from the start, so an early return lets the destructor undo what was reached. For this,
  // display_ and context_ are stored only once their own step has succeeded.
  std::unique_ptr<OffscreenContext> c(new OffscreenContext());
  c->width_ = std::max(width, 1);
  c->height_ = std::max(height, 1);
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    error = "off-screen drawing needs EGL's surfaceless platform (Mesa's libegl1)";
    return nullptr;
  }
  EGLDisplay display =
      eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
    error = egl_error("cannot start EGL for off-screen drawing");
    return nullptr;
  }
  c->display_ = display;
  // Must come before eglCreateContext, which makes a context for the bound API; EGL's default is
  // OpenGL ES.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = egl_error("EGL offers no desktop OpenGL");
    return nullptr;
  }
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                               3,
                               EGL_CONTEXT_MINOR_VERSION,
                               3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
  // No config and no surface: the context draws only into framebuffers of its own.
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) {
    error = egl_error("cannot create an OpenGL 3.3 core context off screen");
    return nullptr;
  }
  c->context_ = context;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    error = egl_error("cannot use the off-screen context");
    return nullptr;
  }
  if (!c->create_framebuffer(error)) return nullptr;
  return c;
}

bool OffscreenContext::create_framebuffer(std::string& error) {
  if (!make_colour_depth_target(width_, height_, target_)) {
    error = "the off-screen framebuffer is not usable";
    return false;
  }
  // There is no window surface to give the viewport its first size, so it is set to the whole
  // target here.
  glViewport(0, 0, width_, height_);
  return true;
}

// Goes backwards through the setup: the target is released while its context is still current,
// then the context is unbound so that destroying it takes effect at once, and the display is
// closed last.
OffscreenContext::~OffscreenContext() {
  if (context_ != nullptr) {
    release(target_);
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }
  if (display_ != nullptr) eglTerminate(display_);
}

Picture OffscreenContext::read() const {
  return read_pixels(target_.framebuffer, GL_COLOR_ATTACHMENT0, width_, height_);
}

}  // namespace hs::desktop
