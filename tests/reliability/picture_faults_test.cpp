// Whatever a house-ad download left in the cache is decoded when the ad is shown: damaged,
// cut-off and hostile files must be refused with a reason, never crash or corrupt memory
// (the sanitizer pass runs these too).
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/render/picture.h"
#include "platform/core/run_state.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void append(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

hs::Picture gradient(int w, int h) {
  hs::Picture p{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.rgba.insert(p.rgba.end(), {static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 5),
                                   static_cast<std::uint8_t>(x ^ y), 255});
  return p;
}

Bytes jpeg_of(const hs::Picture& p) {
  Bytes jpeg;
  stbi_write_jpg_to_func(append, &jpeg, p.width, p.height, 4, p.rgba.data(), 90);
  return jpeg;
}

// Offset of the first marker `code` (0xFF code) in a JPEG, or 0.
std::size_t find_marker(const Bytes& jpeg, std::uint8_t code) {
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xff && jpeg[i + 1] == code) return i;
  return 0;
}

Bytes read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PictureFaultsTest : public ::testing::Test {
 protected:
  PictureFaultsTest() { hs::reset_run_state(); }
};

}  // namespace

// A Huffman table that declares more than 256 codes once made the decoder write past its
// tables. Built here from a good file: the first table's sixteen counts all say 255.
TEST_F(PictureFaultsTest, HuffmanTableWithTooManyCodesIsRefused) {
  Bytes jpeg = jpeg_of(gradient(24, 16));
  const std::size_t dht = find_marker(jpeg, 0xc4);
  ASSERT_GT(dht, 0u);
  // Marker, 2 length bytes, the class/id byte, then the counts.
  for (std::size_t i = 0; i < 16; ++i) jpeg[dht + 5 + i] = 255;
  const hs::PictureResult decoded = hs::decode_picture(jpeg);
  EXPECT_FALSE(decoded.ok());
  EXPECT_NE(decoded.error.find("unreadable picture"), std::string::npos) << decoded.error;
  EXPECT_TRUE(decoded.picture.rgba.empty());
}

TEST_F(PictureFaultsTest, CutOffDownloadsAreNotShown) {
  const hs::Picture picture = gradient(40, 30);
  const Bytes png = hs::encode_png(picture);
  const Bytes jpeg = jpeg_of(picture);
  ASSERT_TRUE(hs::decode_picture(png).ok());
  ASSERT_TRUE(hs::decode_picture(jpeg).ok());
  for (const Bytes* whole : {&png, &jpeg}) {
    for (std::size_t keep : {whole->size() - 1, whole->size() * 2 / 3, whole->size() / 3, std::size_t{12}}) {
      const Bytes cut(whole->begin(), whole->begin() + static_cast<std::ptrdiff_t>(keep));
      const hs::PictureResult decoded = hs::decode_picture(cut);
      SCOPED_TRACE((whole == &png ? "png cut to " : "jpeg cut to ") + std::to_string(keep));
      // The last byte of a PNG is inside its end chunk, after every pixel: some decoders
      // accept that; nothing shorter may be shown.
      if (whole == &png && keep == whole->size() - 1 && decoded.ok()) continue;
      EXPECT_FALSE(decoded.ok());
      EXPECT_FALSE(decoded.error.empty());
    }
  }
}

TEST_F(PictureFaultsTest, HugeDeclaredSizesAreRefusedBeforeDecoding) {
  Bytes jpeg = jpeg_of(gradient(8, 8));
  const std::size_t sof = find_marker(jpeg, 0xc0);
  ASSERT_GT(sof, 0u);
  // Frame header: marker, length (2), precision (1), height (2), width (2).
  jpeg[sof + 5] = 0x40;  // 16384 rows, past the largest side we decode
  jpeg[sof + 6] = 0x00;
  const hs::PictureResult decoded = hs::decode_picture(jpeg);
  EXPECT_FALSE(decoded.ok());
  EXPECT_NE(decoded.error.find("too large"), std::string::npos) << decoded.error;
}

// Inputs the fuzzers once crashed on stay in the tree; none may crash again.
TEST_F(PictureFaultsTest, FuzzFoundInputsAreRefusedCleanly) {
  const fs::path folder = fs::path(HUNTSCOPE_SOURCE_DIR) / "fuzz/regressions/picture";
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    const hs::PictureResult decoded = hs::decode_picture(read_file(entry.path()));
    if (decoded.ok()) {
      EXPECT_EQ(decoded.picture.rgba.size(),
                static_cast<std::size_t>(decoded.picture.width) * decoded.picture.height * 4);
    } else {
      EXPECT_FALSE(decoded.error.empty());
    }
    ++seen;
  }
  EXPECT_GT(seen, 0) << "no inputs in " << folder;
}
