/*
 * Turns text into positioned glyph rectangles in stages. The string is split into runs of one size
 * and decoded into a flat list of items, each with its atlas, scale and advance; lines are then
 * index ranges over that list, so breaking copies no text. Each line is measured before any is
 * placed, because vertical alignment needs the total height. Items point at the font's atlases, so
 * these must stay at their addresses until the glyphs are placed; the finished layout holds only
 * values.
 */
#include "app/desktop/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rich_text.h"

namespace hs::desktop {
namespace {

struct Item {
  char32_t codepoint;
  int size;
  const GlyphAtlas* atlas;
  float scale;  // text size over atlas size (1 unless the text is larger than any atlas)
  float advance;
};

struct Line {
  std::size_t begin = 0, end = 0;  // items [begin, end)
  float width = 0;
  float ascent = 0, descent = 0, gap = 0;
};

std::vector<Item> make_items(Font& font, std::string_view text, const TextStyle& style) {
  std::vector<RichRun> runs = style.rich ? parse_rich_text(text, style.size)
                                         : std::vector<RichRun>{{std::string(text), style.size}};
  std::vector<Item> items;
  for (const RichRun& run : runs) {
    const int size = std::max(run.size, 1);
    const GlyphAtlas& atlas = font.atlas(size);
    const float scale = static_cast<float>(size) / atlas.pixel_size;
    for (char32_t cp : decode_utf8(run.text)) {
      if (cp == U'\r') continue;
      const float advance = cp == U'\n' ? 0 : atlas.glyph(cp).advance * scale;
      // Kerning belongs to a pair, so it is added to the advance of the left glyph once the right
      // one is known. Neighbours of different sizes get none, as the lookup takes a single size.
      if (!items.empty() && items.back().size == size && cp != U'\n') {
        items.back().advance += font.kerning(items.back().codepoint, cp, size);
      }
      items.push_back({cp, size, &atlas, scale, advance});
    }
  }
  return items;
}

// Width of items [begin, end) without the spaces at the end of the line.
float span_width(const std::vector<Item>& items, std::size_t begin, std::size_t end) {
  while (end > begin && items[end - 1].codepoint == U' ') --end;
  float width = 0;
  for (std::size_t i = begin; i < end; ++i) width += items[i].advance;
  return width;
}

std::vector<Line> break_lines(const std::vector<Item>& items, bool wrap, float max_width) {
  std::vector<Line> lines;
  Line line;
  float x = 0;
  std::size_t last_space = SIZE_MAX;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].codepoint == U'\n') {
      // The newline item belongs to neither line. Text ending in one therefore yields a last empty
      // line, and empty text still yields one line.
      line.end = i;
      lines.push_back(line);
      line = Line{i + 1, i + 1};
      x = 0;
      last_space = SIZE_MAX;
      continue;
    }
    x += items[i].advance;
    if (items[i].codepoint == U' ') last_space = i;
    // Wrap at the last space of the line; a single word wider than the box overflows,
    // as a long word on a button would rather stay whole.
    if (wrap && x > max_width && items[i].codepoint != U' ' && last_space != SIZE_MAX &&
        last_space >= line.begin) {
      // The space stays on the finished line, where span_width ignores it, and the letters after
      // it move down. With advances of 10 and a width of 35, "ab cd" overflows at c (40): the
      // first line becomes [0, 3), the next starts at 3, and x goes back to 10.
      line.end = last_space + 1;
      lines.push_back(line);
      line = Line{last_space + 1, last_space + 1};
      x = span_width(items, line.begin, i + 1);
      last_space = SIZE_MAX;
    }
  }
  line.end = items.size();
  lines.push_back(line);
  return lines;
}

void measure_line(Line& line, const std::vector<Item>& items, Font& font, int base_size) {
  line.width = span_width(items, line.begin, line.end);
  for (std::size_t i = line.begin; i < line.end; ++i) {
    const Item& it = items[i];
    line.ascent = std::max(line.ascent, it.atlas->ascent * it.scale);
    line.descent = std::max(line.descent, it.atlas->descent * it.scale);
    line.gap = std::max(line.gap, it.atlas->line_gap * it.scale);
  }
  if (line.ascent == 0 && line.descent == 0) {
    // An empty line still takes the height of the text's own size.
    const GlyphAtlas& atlas = font.atlas(base_size);
    const float scale = static_cast<float>(std::max(base_size, 1)) / atlas.pixel_size;
    line.ascent = atlas.ascent * scale;
    line.descent = atlas.descent * scale;
    line.gap = atlas.line_gap * scale;
  }
}

// Spacing stretches the whole line including its gap, and the extra falls below the glyphs, since
// the baseline stays one ascent under the top. Ascent 12, descent 4 and no gap at spacing 1.5 give
// 24.
float line_height(const Line& line, float spacing) {
  return (line.ascent + line.descent + line.gap) * spacing;
}

void place_line(const Line& line, const std::vector<Item>& items, float x, float baseline,
                std::vector<PlacedGlyph>& out) {
  for (std::size_t i = line.begin; i < line.end; ++i) {
    const Item& it = items[i];
    const Glyph& g = it.atlas->glyph(it.codepoint);
    // Glyphs without any area in the atlas draw nothing but still move the pen.
    if (g.atlas_x1 > g.atlas_x0 && g.atlas_y1 > g.atlas_y0) {
      const float w = static_cast<float>(it.atlas->width), h = static_cast<float>(it.atlas->height);
      out.push_back(
          {{x + g.offset_x0 * it.scale, baseline + g.offset_y0 * it.scale,
            (g.offset_x1 - g.offset_x0) * it.scale, (g.offset_y1 - g.offset_y0) * it.scale},
           {g.atlas_x0 / w, g.atlas_y0 / h, g.atlas_x1 / w, g.atlas_y1 / h},
           it.atlas->pixel_size});
    }
    x += it.advance;
  }
}

}  // namespace

std::u32string decode_utf8(std::string_view text) {
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  static const char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = -1;
    char32_t cp = 0;
    if (lead < 0x80) {
      extra = 0;
      cp = lead;
    } else if ((lead >> 5) == 0x6) {
      extra = 1;
      cp = lead & 0x1f;
    } else if ((lead >> 4) == 0xe) {
      extra = 2;
      cp = lead & 0x0f;
    } else if ((lead >> 3) == 0x1e) {
      extra = 3;
      cp = lead & 0x07;
    }
    bool valid = extra >= 0 && i + extra < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xc0) == 0x80;
      cp = (cp << 6) | (next & 0x3f);
    }
    // The order of the tests keeps kMinimum from being indexed with extra at -1. Bytes C0 80
    // decode to 0, below the 0x80 a two-byte form must reach, and are refused; E2 82 AC gives
    // 0x20AC and passes.
    valid = valid && cp >= kMinimum[extra] && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff);
    if (!valid) {
      out.push_back(0xfffd);
      // Only the lead byte is skipped, so a good character right after a broken sequence is still
      // decoded.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

TextLayout layout_text(Font& font, std::string_view text, const TextStyle& style, const Rect& box) {
  const std::vector<Item> items = make_items(font, text, style);
  std::vector<Line> lines = break_lines(items, style.wrap, box.width);
  TextLayout layout;
  for (Line& line : lines) {
    measure_line(line, items, font, style.size);
    layout.width = std::max(layout.width, line.width);
    layout.height += line_height(line, style.line_spacing);
  }
  layout.lines = static_cast<int>(lines.size());
  float y = box.y;
  // Text taller than the box gives a negative offset: 30 in a box of 20 starts 5 above it and ends
  // 5 below.
  if (style.align_y == VAlign::middle) y += (box.height - layout.height) / 2;
  if (style.align_y == VAlign::bottom) y += box.height - layout.height;
  for (const Line& line : lines) {
    float x = box.x;
    if (style.align_x == HAlign::centre) x += (box.width - line.width) / 2;
    if (style.align_x == HAlign::right) x += box.width - line.width;
    // Whole-pixel pen positions keep unscaled glyphs crisp.
    place_line(line, items, std::round(x), std::round(y + line.ascent), layout.glyphs);
    y += line_height(line, style.line_spacing);
  }
  return layout;
}

// Lays the text out in full and keeps just the size, which alignment does not affect. With wrap
// set, a width of 0 breaks lines at spaces as early as possible.
Vec2 measure_text(Font& font, std::string_view text, const TextStyle& style, float wrap_width) {
  const TextLayout layout = layout_text(font, text, style, {0, 0, wrap_width, 0});
  return {layout.width, layout.height};
}

}  // namespace hs::desktop
