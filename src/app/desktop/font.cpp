/*
 * Turns a TrueType file into glyph atlases with stb_truetype. Loading reads the file into memory
 * and checks it; the first request for a pixel size packs a fixed set of codepoints into a
 * one-byte-per-pixel image, and later requests get the stored atlas. Kerning bypasses the atlases
 * and asks the parsed face. That face points into the loaded bytes, so they must stay unchanged
 * for the font's lifetime.
 */
#include "app/desktop/font.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "platform/services/files.h"

namespace hs::desktop {
namespace {

// What the game's texts use: ASCII, Latin-1 and Latin Extended-A (names, currencies),
// and the typographic punctuation that pasted store texts bring along.
struct CodepointRange {
  char32_t first;
  int count;
};
// Counts are written as end minus first, with the end left out: 0x7f - 0x20 is 95 codepoints, 0x20
// to 0x7e. All ranges together give 344.
constexpr CodepointRange kRanges[] = {
    {0x20, 0x7f - 0x20}, {0xa0, 0x180 - 0xa0}, {0x2010, 0x2027 - 0x2010}, {0x20ac, 1}, {0xfffd, 1},
};
constexpr char32_t kReplacement = 0xfffd;
constexpr int kMaxAtlasSide = 8192;

int glyph_count() {
  int n = 0;
  for (const auto& r : kRanges) n += r.count;
  return n;
}

bool pack_glyphs(const unsigned char* font_data, float size, int width, int height,
                 unsigned char* pixels, stbtt_packedchar* packed) {
  stbtt_pack_context pack;
  // Stride 0 means tightly packed rows; the one pixel of padding keeps neighbouring glyphs apart
  // when the atlas is sampled.
  if (!stbtt_PackBegin(&pack, pixels, width, height, 0, 1, nullptr)) return false;
  std::vector<stbtt_pack_range> ranges;
  int index = 0;
  for (const auto& r : kRanges) {
    // STBTT_POINT_SIZE makes the size mean the em square, matching the em scale used for metrics
    // and kerning. Each range fills its own slice of the packed array.
    ranges.push_back({STBTT_POINT_SIZE(size), static_cast<int>(r.first), nullptr, r.count,
                      packed + index, 0, 0});
    index += r.count;
  }
  const int ok =
      stbtt_PackFontRanges(&pack, font_data, 0, ranges.data(), static_cast<int>(ranges.size()));
  stbtt_PackEnd(&pack);
  return ok != 0;
}

}  // namespace

struct Font::Face {
  stbtt_fontinfo info;
};

// Tries the codepoint, then U+FFFD, then '?', which load() has made sure the font contains.
const Glyph& GlyphAtlas::glyph(char32_t codepoint) const {
  auto found = glyphs.find(codepoint);
  if (found != glyphs.end()) return found->second;
  found = glyphs.find(kReplacement);
  if (found != glyphs.end()) return found->second;
  return glyphs.at(U'?');
}

std::unique_ptr<Font> Font::load(const std::string& path, std::string& error) {
  if (!hs::file_exists(path)) {
    error = "font not found: " + path + " (install the fonts-dejavu-core package)";
    return nullptr;
  }
  // A font is a few megabytes at most; a larger file is not one and is not read whole.
  const hs::BytesResult bytes = hs::read_bytes(path, std::size_t{64} << 20);
  if (!bytes) {
    error = "cannot read the font: " + bytes.error;
    return nullptr;
  }
  // The constructor is private, so make_unique cannot be used here.
  std::unique_ptr<Font> font(new Font());
  font->path_ = path;
  font->data_.assign(bytes.value.begin(), bytes.value.end());
  font->face_ = std::make_unique<Face>();
  const int offset = stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
  if (font->data_.size() < 12 || offset < 0 ||
      !stbtt_InitFont(&font->face_->info, font->data_.data(), offset)) {
    error = "not a usable TrueType font: " + path;
    return nullptr;
  }
  // Glyph index 0 means the font lacks the character; '?' must exist as the last fallback in
  // GlyphAtlas::glyph.
  if (stbtt_FindGlyphIndex(&font->face_->info, '?') == 0) {
    error = "font has no basic Latin glyphs: " + path;
    return nullptr;
  }
  return font;
}

// Defined here because destroying face_ needs the complete Face type.
Font::~Font() = default;

float Font::kerning(char32_t left, char32_t right, int pixel_size) const {
  const float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, static_cast<float>(pixel_size));
  return scale * stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(left),
                                               static_cast<int>(right));
}

const GlyphAtlas& Font::atlas(int pixel_size) {
  pixel_size = std::clamp(pixel_size, 1, kMaxAtlasPixelSize);
  // Atlases are held by pointer and not removed while the font lives, so returned references stay
  // valid as more sizes are added.
  auto& slot = atlases_[pixel_size];
  if (slot) return *slot;
  auto atlas = std::make_unique<GlyphAtlas>();
  atlas->pixel_size = pixel_size;
  const float size = static_cast<float>(pixel_size);
  const float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, size);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &gap);
  atlas->ascent = ascent * scale;
  // stb_truetype gives the descent as a negative number below the baseline; the sign is flipped to
  // store it positive.
  atlas->descent = -descent * scale;
  atlas->line_gap = gap * scale;

  // Start from an estimate of the glyph area and grow the height until everything fits.
  const float area = glyph_count() * (size * 0.8f + 2) * (size * 1.3f + 2);
  // At 16 pixels the estimate is about 116,000 square pixels, so the width becomes 512 and the
  // height starts at 128.
  int width = 64;
  while (static_cast<float>(width) * width < area) width *= 2;
  int height = std::max(16, width / 4);
  std::vector<stbtt_packedchar> packed(glyph_count());
  // Every attempt clears the image and packs from scratch at double the height; the side limit
  // keeps the loop finite.
  for (;; height *= 2) {
    atlas->coverage.assign(static_cast<std::size_t>(width) * height, 0);
    if (pack_glyphs(data_.data(), size, width, height, atlas->coverage.data(), packed.data()) ||
        height >= kMaxAtlasSide) {
      break;
    }
  }
  atlas->width = width;
  atlas->height = height;
  // Must walk the ranges in the order pack_glyphs used; the index also advances past skipped
  // codepoints, keeping the rest aligned.
  int index = 0;
  for (const auto& r : kRanges) {
    for (int i = 0; i < r.count; ++i, ++index) {
      const stbtt_packedchar& p = packed[index];
      const char32_t codepoint = r.first + static_cast<char32_t>(i);
      // Codepoints the font does not have would all show its empty box; leave them out
      // so the replacement glyph is used consistently.
      if (codepoint != U' ' &&
          stbtt_FindGlyphIndex(&face_->info, static_cast<int>(codepoint)) == 0) {
        continue;
      }
      atlas->glyphs[codepoint] = {p.x0,   p.y0,    p.x1,    p.y1,      p.xoff,
                                  p.yoff, p.xoff2, p.yoff2, p.xadvance};
    }
  }
  slot = std::move(atlas);
  return *slot;
}

}  // namespace hs::desktop
