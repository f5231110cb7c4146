// Cached house-ad files are decoded as pictures when shown; whatever a download left in
// the cache (any bytes at all) must decode to a consistent picture or to a reason.
#include "platform/render/picture.h"

#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz_check.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const hs::PictureResult decoded = hs::decode_picture(std::span(data, size));
  if (!decoded.ok()) {
    check(decoded.picture.empty() && decoded.picture.rgba.empty());
    return 0;
  }
  const hs::Picture& p = decoded.picture;
  check(p.width > 0 && p.height > 0);
  check(p.width <= hs::kPictureMaxSide && p.height <= hs::kPictureMaxSide);
  check(p.rgba.size() == static_cast<std::size_t>(p.width) * p.height * 4);
  // A decoded picture written out and read again is the same picture.
  if (static_cast<std::size_t>(p.width) * p.height <= 256 * 256) {
    const auto png = hs::encode_png(p);
    check(!png.empty());
    const hs::PictureResult again = hs::decode_picture(png);
    check(again.ok() && again.picture.width == p.width && again.picture.height == p.height &&
          again.picture.rgba == p.rgba);
  }
  return 0;
}
