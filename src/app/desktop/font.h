#pragma once
// The UI font: a TrueType file rasterised into one glyph atlas per pixel size, built on
// first use and kept. CPU only, so text can be measured without a window; the text
// renderer uploads atlases as textures.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace hs::desktop {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Larger text is drawn from the atlas of this size, scaled: a 1000-pixel atlas per size
// would cost tens of megabytes for one title.
inline constexpr int kMaxAtlasPixelSize = 128;

struct Glyph {
  // Rectangle in the atlas, in pixels.
  int atlas_x0 = 0, atlas_y0 = 0, atlas_x1 = 0, atlas_y1 = 0;
  // Placement relative to the pen on the baseline, y pointing down, in atlas pixels.
  float offset_x0 = 0, offset_y0 = 0, offset_x1 = 0, offset_y1 = 0;
  float advance = 0;
};

struct GlyphAtlas {
  int pixel_size = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // width * height, one byte per pixel
  float ascent = 0;                    // above the baseline, positive
  float descent = 0;                   // below the baseline, positive
  float line_gap = 0;
  std::unordered_map<char32_t, Glyph> glyphs;

  // The glyph for `codepoint`, or the replacement glyph when the font lacks it.
  const Glyph& glyph(char32_t codepoint) const;
};

class Font {
 public:
  // Null with a clear reason when the file is missing or is not a usable font.
  static std::unique_ptr<Font> load(const std::string& path, std::string& error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The atlas used for text of `pixel_size` (clamped to 1..kMaxAtlasPixelSize).
  const GlyphAtlas& atlas(int pixel_size);
  // Extra advance between two glyphs, in pixels at `pixel_size`.
  float kerning(char32_t left, char32_t right, int pixel_size) const;
  const std::string& path() const { return path_; }

 private:
  struct Face;
  Font() = default;

  std::string path_;
  std::vector<unsigned char> data_;
  std::unique_ptr<Face> face_;
  std::map<int, std::unique_ptr<GlyphAtlas>> atlases_;
};

}  // namespace hs::desktop
