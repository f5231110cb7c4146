#pragma once
// Rich-text size tags as UI texts carry them: "<size=35>HUNT</size> SIX LION".
// Tags nest; a tag that is malformed or has no partner is ordinary text and is drawn
// as written. Pure text handling, no drawing, so the UI can measure with it too.
#include <string>
#include <string_view>
#include <vector>

namespace hs {

// Sizes outside this range are not taken as tags (they would ask for absurd glyph atlases).
inline constexpr int kRichTextMinSize = 1;
inline constexpr int kRichTextMaxSize = 1000;

struct RichRun {
  std::string text;
  int size = 0;
  bool operator==(const RichRun&) const = default;
};

// Splits `text` into runs of one pixel size each, in order. `base_size` is the size
// outside every tag. Adjacent runs of the same size are merged; no run is empty.
std::vector<RichRun> parse_rich_text(std::string_view text, int base_size);

// The text as it is shown: well-formed size tags removed, everything else kept.
std::string strip_rich_text(std::string_view text);

}  // namespace hs
