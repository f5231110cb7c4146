#pragma once
// Pictures as the game receives them (house-ad downloads, cached files): PNG or JPEG
// bytes decoded to 8-bit RGBA rows, top row first. Anything else is refused with a
// readable reason, never a crash. No drawing here; the desktop layer uploads textures.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hs {

// Larger pictures are refused before decoding: a hostile download must not be able to
// make us allocate gigabytes.
inline constexpr int kPictureMaxSide = 8192;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first

  bool empty() const { return width <= 0 || height <= 0; }
};

struct PictureResult {
  Picture picture;
  std::string error;  // empty when the picture was decoded

  bool ok() const { return error.empty(); }
};

PictureResult decode_picture(std::span<const std::uint8_t> bytes);

// PNG file bytes for `picture`; empty when the picture itself is empty or inconsistent.
std::vector<std::uint8_t> encode_png(const Picture& picture);

}  // namespace hs
