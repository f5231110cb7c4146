#include "platform/render/picture.h"

#include <climits>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared before it
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

// Downloaded bytes are read by the system's libpng and libjpeg-turbo, decoders hardened for
// hostile input. (stb's reader, used before, wrote past its Huffman tables when a JPEG
// declared more than 256 codes in one table, and handed null to memcpy on an empty PNG
// chunk.) stb only writes pictures here.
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

void append_bytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// libjpeg reports a fatal error through a callback that must not return: it jumps back
// into run_jpeg, whose caller then frees the decoder. Only plain C state lies between.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool ended_early;
};

[[noreturn]] void jpeg_fail(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings are not printed. A file that ends early is decoded with grey filled in by
// libjpeg; it is refused afterwards, so a cut-off download is never shown.
void jpeg_warning(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) errors->ended_early = true;
}

// Returns false on a fatal error (the reason is in errors.message). Fills `out` with RGBA
// rows; `too_large` is set, and nothing decoded, when a side passes kPictureMaxSide.
bool run_jpeg(jpeg_decompress_struct& info, JpegErrors& errors,
              std::span<const std::uint8_t> bytes, Picture& out, bool& too_large) {
  if (setjmp(errors.jump) != 0) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  out.width = static_cast<int>(info.image_width);
  out.height = static_cast<int>(info.image_height);
  if (info.image_width > kPictureMaxSide || info.image_height > kPictureMaxSide) {
    too_large = true;
    return true;
  }
  // Multi-scan files keep every coefficient in memory; no picture we accept needs more.
  info.mem->max_memory_to_use = 512L * 1024 * 1024;
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  const std::size_t row = static_cast<std::size_t>(info.output_width) * 4;
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  out.rgba.resize(row * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW line = out.rgba.data() + row * info.output_scanline;
    jpeg_read_scanlines(&info, &line, 1);
  }
  jpeg_finish_decompress(&info);
  return true;
}

PictureResult decode_jpeg(std::span<const std::uint8_t> bytes) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jpeg_fail;
  errors.manager.emit_message = jpeg_warning;
  PictureResult result;
  bool too_large = false;
  const bool decoded = run_jpeg(info, errors, bytes, result.picture, too_large);
  jpeg_destroy_decompress(&info);
  if (!decoded) return failure(std::string("unreadable picture: ") + errors.message);
  if (too_large) {
    return failure("picture too large: " + std::to_string(result.picture.width) + "x" +
                   std::to_string(result.picture.height));
  }
  if (errors.ended_early) return failure("unreadable picture: the file ends early");
  return result;
}

PictureResult decode_png(std::span<const std::uint8_t> bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // libpng frees the image itself whenever one of its calls fails.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    return failure(std::string("unreadable picture: ") + image.message);
  if (image.width > kPictureMaxSide || image.height > kPictureMaxSide) {
    png_image_free(&image);
    return failure("picture too large: " + std::to_string(image.width) + "x" +
                   std::to_string(image.height));
  }
  image.format = PNG_FORMAT_RGBA;
  PictureResult result;
  result.picture.width = static_cast<int>(image.width);
  result.picture.height = static_cast<int>(image.height);
  result.picture.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.picture.rgba.data(), 0, nullptr))
    return failure(std::string("unreadable picture: ") + image.message);
  return result;
}

}  // namespace

PictureResult decode_picture(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return failure("picture is empty");
  if (!is_png(bytes) && !is_jpeg(bytes)) return failure("not a PNG or JPEG picture");
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return failure("picture file too large");
  if (is_jpeg(bytes)) return decode_jpeg(bytes);
  return decode_png(bytes);
}

std::vector<std::uint8_t> encode_png(const Picture& picture) {
  std::vector<std::uint8_t> out;
  if (picture.empty()) return out;
  const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
  if (picture.rgba.size() != row * picture.height) return out;
  if (!stbi_write_png_to_func(append_bytes, &out, picture.width, picture.height, 4,
                              picture.rgba.data(), static_cast<int>(row))) {
    out.clear();
  }
  return out;
}

}  // namespace hs
