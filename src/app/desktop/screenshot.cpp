#include "app/desktop/screenshot.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>

#include "platform/files.h"
#include "platform/log.h"

namespace hs::desktop {
namespace {

bool fail(const std::string& reason, std::string* error) {
  log_error("screenshot: " + reason);
  if (error != nullptr) *error = reason;
  return false;
}

}  // namespace

Picture read_framebuffer() {
  Picture picture;
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (window == nullptr) return picture;
  SDL_GL_GetDrawableSize(window, &picture.width, &picture.height);
  if (picture.width <= 0 || picture.height <= 0) return Picture{};
  const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
  std::vector<std::uint8_t> bottom_up(row * picture.height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  // GL's first row is the bottom of the screen; pictures start at the top.
  picture.rgba.resize(bottom_up.size());
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(picture.rgba.data() + row * y, bottom_up.data() + row * (picture.height - 1 - y),
                row);
  }
  // Blending leaves partial alpha in the framebuffer; the screen shows it opaque.
  for (std::size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
  return picture;
}

bool write_screenshot(const std::string& path, std::string* error) {
  const Picture picture = read_framebuffer();
  if (picture.empty()) return fail("no window to read from", error);
  const std::vector<std::uint8_t> png = encode_png(picture);
  if (png.empty()) return fail("could not encode the picture", error);
  const WriteResult written = write_atomic(path, png);
  if (!written) return fail("cannot write " + path + ": " + written.error, error);
  log_info("screenshot: wrote " + path);
  return true;
}

}  // namespace hs::desktop
