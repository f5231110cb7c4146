/*
 * Works in three passes: a scan collects whatever reads as a valid tag, a stack pairs closing tags
 * with opening ones, and a last walk cuts the text at the paired tags while a stack of sizes says
 * which size applies. Stripping is the same parse with the sizes ignored.
 */
#include "platform/ui/rich_text.h"

#include <cstddef>

namespace hs {
namespace {

constexpr std::string_view kOpenPrefix = "<size=";
constexpr std::string_view kClose = "</size>";

struct Tag {
  std::size_t pos = 0;
  std::size_t length = 0;
  bool open = false;
  int size = 0;
  bool matched = false;
};

// Reads "<size=N>" at `pos`: N is decimal digits only, within the allowed range.
bool read_open_tag(std::string_view text, std::size_t pos, Tag& tag) {
  // substr shortens near the end of the text, so a cut-off prefix just compares unequal.
  if (text.substr(pos, kOpenPrefix.size()) != kOpenPrefix) return false;
  std::size_t i = pos + kOpenPrefix.size();
  long value = 0;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    ++i;
    // Stop early: anything this long is out of range anyway and must not overflow.
    if (++digits > 6) return false;
  }
  if (digits == 0 || i >= text.size() || text[i] != '>') return false;
  if (value < kRichTextMinSize || value > kRichTextMaxSize) return false;
  // The length covers both brackets: for "<size=35>" at 0, `i` stops at 8 and the length is 9.
  tag = {pos, i + 1 - pos, true, static_cast<int>(value), false};
  return true;
}

std::vector<Tag> find_tags(std::string_view text) {
  std::vector<Tag> tags;
  // Searching on from pos + 1 finds a good tag inside a broken one, as in "<size=<size=20>".
  for (std::size_t pos = text.find('<'); pos != std::string_view::npos;
       pos = text.find('<', pos + 1)) {
    Tag tag;
    if (read_open_tag(text, pos, tag)) {
      tags.push_back(tag);
    } else if (text.substr(pos, kClose.size()) == kClose) {
      tags.push_back({pos, kClose.size(), false, 0, false});
    }
  }
  return tags;
}

// Pairs each closing tag with the nearest unpaired opening tag before it; whatever
// stays unpaired is plain text.
void match_tags(std::vector<Tag>& tags) {
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (tags[i].open) {
      open.push_back(i);
    } else if (!open.empty()) {
      tags[open.back()].matched = true;
      tags[i].matched = true;
      open.pop_back();
    }
  }
}

void append(std::vector<RichRun>& runs, std::string_view piece, int size) {
  if (piece.empty()) return;
  if (!runs.empty() && runs.back().size == size) {
    runs.back().text.append(piece);
  } else {
    runs.push_back({std::string(piece), size});
  }
}

}  // namespace

std::vector<RichRun> parse_rich_text(std::string_view text, int base_size) {
  std::vector<Tag> tags = find_tags(text);
  match_tags(tags);
  std::vector<RichRun> runs;
  // The base size is never popped, because each matched closing tag has a matched opening tag
  // before it; back() is therefore always valid.
  std::vector<int> sizes{base_size};
  std::size_t cursor = 0;
  for (const Tag& tag : tags) {
    // The cursor stays put here, so an unpaired tag's characters end up in the next piece as text.
    if (!tag.matched) continue;
    append(runs, text.substr(cursor, tag.pos - cursor), sizes.back());
    if (tag.open) {
      sizes.push_back(tag.size);
    } else {
      sizes.pop_back();
    }
    cursor = tag.pos + tag.length;
  }
  append(runs, text.substr(cursor), sizes.back());
  return runs;
}

std::string strip_rich_text(std::string_view text) {
  std::string plain;
  for (const RichRun& run : parse_rich_text(text, 0)) plain += run.text;
  return plain;
}

}  // namespace hs
