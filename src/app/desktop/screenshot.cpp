/*
 * Copies pixels out of OpenGL into a top-first, opaque RGBA picture and saves it as a PNG. A full
 * screenshot runs from the window's drawable size through the pixel read to encoding and an atomic
 * write. Between those steps an empty result stands for failure, and each failure on the way to
 * disk is logged and passed to the caller's optional string. The reads need a current GL context.
 */
#include "app/desktop/screenshot.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>

#include "platform/services/files.h"
#include "platform/core/log.h"

namespace hs::desktop {
namespace {

bool fail(const std::string& reason, std::string* error) {
  log_error("screenshot: " + reason);
  if (error != nullptr) *error = reason;
  return false;
}

}  // namespace

Picture read_pixels(GLuint framebuffer, GLenum buffer, int width, int height) {
  Picture picture;
  if (width <= 0 || height <= 0) return picture;
  picture.width = width;
  picture.height = height;
  // Widening before the multiplication keeps the byte counts in size_t rather than int.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottom_up(row * height);
  GLint previous = 0;
  // Only the read binding is saved and put back, so the framebuffer being drawn into is untouched.
  // The read buffer chosen below stays set on `framebuffer`.
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glReadBuffer(buffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
  // GL's first row is the bottom of the screen; pictures start at the top.
  picture.rgba.resize(bottom_up.size());
  for (int y = 0; y < height; ++y) {
    // With a height of 3, picture row 0 comes from GL row 2, row 1 from row 1 and row 2 from row
    // 0.
    std::memcpy(picture.rgba.data() + row * y, bottom_up.data() + row * (height - 1 - y), row);
  }
  // Blending leaves partial alpha in the framebuffer; the screen shows it opaque.
  for (std::size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
  return picture;
}

Picture read_framebuffer() {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (window == nullptr) return {};
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window, &width, &height);
  return read_pixels(0, GL_BACK, width, height);
}

bool save_png(const Picture& picture, const std::string& path, std::string* error) {
  if (picture.empty()) return fail("nothing was drawn", error);
  const std::vector<std::uint8_t> png = encode_png(picture);
  if (png.empty()) return fail("could not encode the picture", error);
  const WriteResult written = write_atomic(path, png);
  if (!written) return fail("cannot write " + path + ": " + written.error, error);
  log_info("screenshot: wrote " + path);
  return true;
}

bool write_screenshot(const std::string& path, std::string* error) {
  const Picture picture = read_framebuffer();
  if (picture.empty()) return fail("no window to read from", error);
  return save_png(picture, path, error);
}

}  // namespace hs::desktop
