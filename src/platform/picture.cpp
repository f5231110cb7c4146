/*
 * Turns PNG or JPEG bytes into RGBA pixels, and pixels back into PNG bytes, with stb working in
 * memory. Decoding goes through checks that run from cheap to costly: signature, length, header
 * dimensions, then the full decode. A failed decode returns a result that carries the reason,
 * while a failed encode returns an empty vector.
 */
#include "platform/picture.h"

#include <climits>
#include <cstring>

// The decoder is limited to the two formats house ads use; every other stb format
// stays compiled out so no other parser sees downloaded bytes.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace hs {
namespace {

bool is_png(std::span<const std::uint8_t> b) {
  static const std::uint8_t sig[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return b.size() >= sizeof sig && std::memcmp(b.data(), sig, sizeof sig) == 0;
}

bool is_jpeg(std::span<const std::uint8_t> b) {
  return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff;
}

PictureResult failure(std::string reason) {
  return {{}, std::move(reason)};
}

// The context is the output vector that encode_png passes in; appending keeps the bytes in order
// however many chunks the writer sends.
void append_bytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

PictureResult decode_picture(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return failure("picture is empty");
  if (!is_png(bytes) && !is_jpeg(bytes)) return failure("not a PNG or JPEG picture");
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return failure("picture file too large");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  // Reads just the header, so the side limit applies before stb allocates memory for the pixels.
  if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
    return failure(std::string("unreadable picture: ") + stbi_failure_reason());
  }
  if (width > kPictureMaxSide || height > kPictureMaxSide) {
    return failure("picture too large: " + std::to_string(width) + "x" + std::to_string(height));
  }
  // The final 4 makes stb deliver RGBA whatever the file holds; channels still receives the file's
  // own count.
  stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
  if (pixels == nullptr)
    return failure(std::string("unreadable picture: ") + stbi_failure_reason());
  PictureResult result;
  result.picture.width = width;
  result.picture.height = height;
  // Widening before the multiplication keeps the byte count out of int arithmetic. The pixels are
  // copied because stb's buffer is freed next.
  result.picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return result;
}

std::vector<std::uint8_t> encode_png(const Picture& picture) {
  std::vector<std::uint8_t> out;
  if (picture.empty()) return out;
  const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
  // The writer is given no buffer length, so the pixel data must match the dimensions exactly.
  if (picture.rgba.size() != row * picture.height) return out;
  if (!stbi_write_png_to_func(append_bytes, &out, picture.width, picture.height, 4,
                              picture.rgba.data(), static_cast<int>(row))) {
    out.clear();
  }
  return out;
}

}  // namespace hs
