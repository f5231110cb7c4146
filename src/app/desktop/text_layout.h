#pragma once
// Places text in a box: UTF-8, rich-text size tags, explicit line breaks, optional word
// wrapping, horizontal and vertical alignment. CPU only; the result is a list of glyph
// rectangles that the text renderer draws from the atlases.
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/font.h"
#include "app/desktop/gl_math.h"
#include "app/desktop/rect.h"

namespace hs::desktop {

enum class HAlign { left, centre, right };
enum class VAlign { top, middle, bottom };

struct TextStyle {
  int size = 14;  // pixel size outside any size tag
  HAlign align_x = HAlign::left;
  VAlign align_y = VAlign::top;
  bool wrap = false;  // break lines at spaces to stay inside the box width
  bool rich = true;   // honour "<size=N>" tags
  float line_spacing = 1.0f;
};

struct PlacedGlyph {
  Rect rect;
  UvRect uv;
  int atlas_size = 0;  // which atlas of the font the uv refers to
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  float width = 0;   // widest line
  float height = 0;  // all lines
  int lines = 0;
};

TextLayout layout_text(Font& font, std::string_view text, const TextStyle& style, const Rect& box);
// The size the text needs; `wrap_width` matters only when the style wraps.
Vec2 measure_text(Font& font, std::string_view text, const TextStyle& style, float wrap_width = 0);

// Decodes UTF-8; malformed sequences become U+FFFD, one per bad byte.
std::u32string decode_utf8(std::string_view text);

}  // namespace hs::desktop
