/*
 * Encodes and decodes small pictures in memory and checks that pixels survive and that unsuitable
 * input is refused. gradient() builds the source pixels; they go through the PNG encoder or stb's
 * JPEG writer into a byte vector, and decode_picture turns that back into RGBA or an error. Some
 * refusal tests cut or forge encoded bytes first.
 */
#include "platform/render/picture.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "platform/core/run_state.h"

namespace {

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override { hs::reset_run_state(); }

  // Red grows with x and green with y, so flipped or swapped rows cannot go unnoticed. In a width
  // of 33, x = 16 gives 16 * 255 / 32 = 127. Both sizes must be at least 2, since the divisors are
  // w - 1 and h - 1.
  static hs::Picture gradient(int w, int h) {
    hs::Picture p{w, h, {}};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        p.rgba.insert(p.rgba.end(), {static_cast<std::uint8_t>(x * 255 / (w - 1)),
                                     static_cast<std::uint8_t>(y * 255 / (h - 1)), 40, 255});
      }
    }
    return p;
  }
};

// Write callback for stb, which may hand over the file in pieces; each is added to the vector
// passed as context.
void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  out->insert(out->end(), static_cast<std::uint8_t*>(data),
              static_cast<std::uint8_t*>(data) + size);
}

TEST_F(PictureTest, PngRoundTripKeepsEveryPixelAndRowOrder) {
  const hs::Picture original = gradient(33, 17);
  const std::vector<std::uint8_t> png = hs::encode_png(original);
  ASSERT_FALSE(png.empty());
  const hs::PictureResult decoded = hs::decode_picture(png);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(decoded.picture.width, 33);
  EXPECT_EQ(decoded.picture.height, 17);
  EXPECT_EQ(decoded.picture.rgba, original.rgba);
}

TEST_F(PictureTest, JpegDecodesToRgba) {
  const hs::Picture original = gradient(64, 32);
  std::vector<std::uint8_t> jpeg;
  ASSERT_TRUE(stbi_write_jpg_to_func(append, &jpeg, 64, 32, 4, original.rgba.data(), 95));
  const hs::PictureResult decoded = hs::decode_picture(jpeg);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  ASSERT_EQ(decoded.picture.rgba.size(), 64u * 32 * 4);
  // Lossy, but the corners keep their colours.
  const auto& px = decoded.picture.rgba;
  EXPECT_NEAR(px[0], 0, 12);
  // (31 * 64 + 63) * 4 = 8188 is the start of the last pixel, where red and green both peak.
  EXPECT_NEAR(px[(31 * 64 + 63) * 4], 255, 12);
  EXPECT_NEAR(px[(31 * 64 + 63) * 4 + 1], 255, 12);
  EXPECT_EQ(px[3], 255);
}

TEST_F(PictureTest, RefusesWhatIsNotAPicture) {
  const std::vector<std::uint8_t> html = {'<', 'h', 't', 'm', 'l', '>'};
  EXPECT_FALSE(hs::decode_picture(html).ok());
  EXPECT_FALSE(hs::decode_picture({}).ok());
  // A GIF is a picture, but not one we accept.
  const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
  EXPECT_FALSE(hs::decode_picture(gif).ok());

  std::vector<std::uint8_t> png = hs::encode_png(gradient(8, 8));
  // The first half keeps the PNG signature, so this input looks like a picture at its start,
  // unlike the ones above.
  std::vector<std::uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
  const hs::PictureResult cut = hs::decode_picture(truncated);
  EXPECT_FALSE(cut.ok());
  EXPECT_FALSE(cut.error.empty());
}

TEST_F(PictureTest, RefusesHugeDimensionsBeforeDecoding) {
  std::vector<std::uint8_t> png = hs::encode_png(gradient(8, 8));
  // IHDR width and height are big-endian at bytes 16..23: claim 9000 x 9000, a size
  // the decoder itself would accept.
  for (int offset : {16, 20}) {
    // 0x00002328 is 2 * 4096 + 3 * 256 + 2 * 16 + 8 = 9000.
    png[offset] = 0x00;
    png[offset + 1] = 0x00;
    png[offset + 2] = 0x23;
    png[offset + 3] = 0x28;
  }
  // The header's checksum (over type and data, bytes 12..28) must match, or the decoder
  // refuses the file for that before it ever looks at the size.
  const uLong crc = crc32(0L, png.data() + 12, 17);
  // Writes the checksum most significant byte first, directly behind the 13 header data bytes.
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  const hs::PictureResult result = hs::decode_picture(png);
  EXPECT_FALSE(result.ok());
  EXPECT_NE(result.error.find("too large"), std::string::npos) << result.error;
}

TEST_F(PictureTest, EncodeRefusesInconsistentPictures) {
  EXPECT_TRUE(hs::encode_png(hs::Picture{}).empty());
  // 4 x 4 RGBA pixels need 64 bytes, and only 10 are given.
  EXPECT_TRUE(hs::encode_png(hs::Picture{4, 4, std::vector<std::uint8_t>(10)}).empty());
}

}  // namespace
