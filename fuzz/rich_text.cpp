// Rich-text size tags in UI texts (mission texts come from a designer table, house-ad and
// configuration texts from outside): runs must cover the shown text exactly, with sizes in
// range, whatever tags are unbalanced, malformed or deeply nested.
#include "platform/ui/rich_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_check.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the base size; zero and the extremes are included on purpose.
  const int base = data[0] * 4;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const auto runs = hs::parse_rich_text(text, base);
  const std::string shown = hs::strip_rich_text(text);
  std::string joined;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    check(!runs[i].text.empty());
    check(runs[i].size == base ||
          (runs[i].size >= hs::kRichTextMinSize && runs[i].size <= hs::kRichTextMaxSize));
    if (i > 0) check(runs[i].size != runs[i - 1].size);
    joined += runs[i].text;
  }
  check(joined == shown);
  check(shown.size() <= text.size());
  // Text without tags is shown as written.
  if (text.find('<') == std::string_view::npos) check(shown == text);
  return 0;
}
