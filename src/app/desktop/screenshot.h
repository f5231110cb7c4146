#pragma once
// Saves what has been drawn into the current window's back buffer as a PNG. Call it
// after drawing a frame and before swapping buffers.
#include <epoxy/gl.h>

#include <string>

#include "platform/render/picture.h"

namespace hs::desktop {

// The current window's back buffer, top row first, fully opaque.
Picture read_framebuffer();
// `buffer` of `framebuffer` (0: the window's), `width` x `height` pixels from the bottom
// left, top row first, fully opaque.
Picture read_pixels(GLuint framebuffer, GLenum buffer, int width, int height);
// Writes a picture as a PNG, atomically. False with the reason logged and in `error`.
bool save_png(const Picture& picture, const std::string& path, std::string* error = nullptr);
// Writes the framebuffer to `path` (atomically: a partial file never replaces a good
// one; missing folders are created). False with the reason logged and, when given, in
// `error`.
bool write_screenshot(const std::string& path, std::string* error = nullptr);

}  // namespace hs::desktop
