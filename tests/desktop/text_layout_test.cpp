/*
 * Checks font loading, text measurement, block alignment, line breaking and UTF-8 decoding, mostly
 * against a real font. The fixture resets the shared run state and loads the default font before
 * each of its tests, which pass it to measure_text or layout_text. The load-failure and decoding
 * tests do without the fixture, so they do not depend on that font being installed. Sizes are
 * checked with tolerances or bounds, because exact glyph metrics depend on the font.
 */
#include "app/desktop/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/run_state.h"

namespace {

using namespace hs;
using namespace hs::desktop;

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hs::reset_run_state();
    std::string error;
    font_ = Font::load(kDefaultFontPath, error);
    ASSERT_TRUE(font_) << error;
  }

  std::unique_ptr<Font> font_;
};

TEST(FontLoad, MissingFileSaysWhatToInstall) {
  hs::reset_run_state();
  std::string error;
  EXPECT_FALSE(Font::load("/nonexistent/DejaVuSans.ttf", error));
  EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
  // This path does not name a font, so the error must differ from the one for a missing file.
  EXPECT_FALSE(Font::load("/etc/hostname", error));
  EXPECT_NE(error.find("not a usable"), std::string::npos) << error;
}

TEST_F(TextLayoutTest, SizeTagsChangeGlyphSizeAndAtlasesAreCached) {
  TextStyle style;
  style.size = 20;
  const Vec2 plain = measure_text(*font_, "SHOT", style);
  const Vec2 tagged = measure_text(*font_, "<size=40>SHOT</size>", style);
  EXPECT_GT(plain.x, 20);
  EXPECT_NEAR(tagged.x, plain.x * 2, plain.x * 0.1f);
  EXPECT_NEAR(tagged.y, plain.y * 2, plain.y * 0.1f);
  // Equal addresses show that the second call returns the stored atlas instead of building
  // another.
  EXPECT_EQ(&font_->atlas(20), &font_->atlas(20));
  // Beyond the largest atlas, text scales from it and keeps growing.
  const Vec2 huge = measure_text(*font_, "<size=500>S</size>", style);
  EXPECT_GT(huge.y, 400);
  EXPECT_EQ(font_->atlas(500).pixel_size, kMaxAtlasPixelSize);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInsideTheBox) {
  TextStyle style;
  style.size = 24;
  const Rect box{100, 50, 400, 200};
  auto bounds = [&](const TextLayout& layout) {
    // The edges start inverted so that the first glyph replaces all four. With no glyphs the width
    // would come out near -2e9, so the text must place at least one.
    Rect r{1e9f, 1e9f, 0, 0};
    float right = -1e9f, bottom = -1e9f;
    for (const PlacedGlyph& g : layout.glyphs) {
      r.x = std::min(r.x, g.rect.x);
      r.y = std::min(r.y, g.rect.y);
      right = std::max(right, g.rect.x + g.rect.width);
      bottom = std::max(bottom, g.rect.y + g.rect.height);
    }
    r.width = right - r.x;
    r.height = bottom - r.y;
    return r;
  };
  const Rect left = bounds(layout_text(*font_, "PLAY", style, box));
  EXPECT_NEAR(left.x, box.x, 3);
  EXPECT_GE(left.y, box.y);
  style.align_x = HAlign::centre;
  style.align_y = VAlign::middle;
  const Rect centred = bounds(layout_text(*font_, "PLAY", style, box));
  // The box centre is x = 100 + 400 / 2 = 300 and, below, y = 50 + 200 / 2 = 150.
  EXPECT_NEAR(centred.x + centred.width / 2, box.x + box.width / 2, 3);
  EXPECT_NEAR(centred.y + centred.height / 2, box.y + box.height / 2, 6);
  style.align_x = HAlign::right;
  style.align_y = VAlign::bottom;
  const Rect right = bounds(layout_text(*font_, "PLAY", style, box));
  EXPECT_NEAR(right.x + right.width, box.x + box.width, 3);
  EXPECT_LE(right.y + right.height, box.y + box.height + 1);
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndWrapAtSpaces) {
  TextStyle style;
  style.size = 18;
  const Rect wide{0, 0, 2000, 100};
  // ONE, TWO, the empty line between the paired newlines, and FOUR make 4.
  EXPECT_EQ(layout_text(*font_, "ONE\nTWO\n\nFOUR", style, wide).lines, 4);
  const std::string sentence = "the quick brown fox jumps over the lazy dog";
  // Wrapping is off by default, so the sentence stays on one line even in a box 120 wide.
  EXPECT_EQ(layout_text(*font_, sentence, style, {0, 0, 120, 100}).lines, 1);
  style.wrap = true;
  const TextLayout wrapped = layout_text(*font_, sentence, style, {0, 0, 120, 100});
  EXPECT_GT(wrapped.lines, 2);
  EXPECT_LE(wrapped.width, 120);
  // One word longer than the box stays whole on its own line.
  EXPECT_EQ(layout_text(*font_, "Unbelievable", style, {0, 0, 20, 100}).lines, 1);
}

TEST(Utf8, DecodesAndReplacesBrokenSequences) {
  EXPECT_EQ(decode_utf8("A\xc3\xa9\xe2\x82\xac"), U"A\u00e9\u20ac");
  EXPECT_EQ(decode_utf8("\xf0\x9f\x8e\xaf"), U"\U0001F3AF");
  EXPECT_EQ(decode_utf8("\xc3"), U"\ufffd");                      // cut short
  EXPECT_EQ(decode_utf8("\xc0\xaf"), U"\ufffd\ufffd");            // overlong
  EXPECT_EQ(decode_utf8("\xed\xa0\x80"), U"\ufffd\ufffd\ufffd");  // surrogate
  // The literal is split because a hex escape takes every hex digit after it: joined, the letter a
  // would become part of the escape.
  EXPECT_EQ(decode_utf8("\xff"
                        "a"),
            U"\ufffda");
}

}  // namespace
