#pragma once
// Saves what has been drawn into the current window's back buffer as a PNG. Call it
// after drawing a frame and before swapping buffers.
#include <string>

#include "platform/picture.h"

namespace hs::desktop {

// The current GL context's default framebuffer, top row first, fully opaque.
Picture read_framebuffer();
// Writes the framebuffer to `path` (atomically: a partial file never replaces a good
// one; missing folders are created). False with the reason logged and, when given, in
// `error`.
bool write_screenshot(const std::string& path, std::string* error = nullptr);

}  // namespace hs::desktop
