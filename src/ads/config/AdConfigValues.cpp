#include "ads/config/AdConfigValues.h"

namespace adconfig {

bool is_flag_true(std::string_view value) {
  return value.find_first_of("tT") != std::string_view::npos;
}

std::vector<std::string> split_list(std::string_view text) {
  std::vector<std::string> tokens;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      tokens.emplace_back(text.substr(start));
      return tokens;
    }
    tokens.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

std::optional<std::string> package_of(std::string_view link, std::string_view endkey) {
  const std::size_t slash = link.rfind('/');
  if (slash == std::string_view::npos || endkey.empty()) return std::nullopt;
  const std::string_view segment = link.substr(slash + 1);
  const std::size_t end = segment.rfind(endkey);
  // A segment that starts with the key ("/.png") gives the empty name; it is no Android
  // package, so the house-ad lists leave it out (is_package_name).
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(segment.substr(0, end));
}

namespace {
bool is_package_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
}  // namespace

bool is_package_name(std::string_view name) {
  // Android caps package names well below this; a longer one is no package.
  if (name.empty() || name.size() > 255) return false;
  bool segment_empty = true;
  for (char c : name) {
    if (c == '.') {
      if (segment_empty) return false;
      segment_empty = true;
    } else if (is_package_char(c)) {
      segment_empty = false;
    } else {
      return false;
    }
  }
  return !segment_empty;
}

std::optional<std::string> download_address_of(std::string_view link) {
  // Without a "/" the text is no address at all, whatever it ends in.
  const std::size_t slash = link.rfind('/');
  if (slash == std::string_view::npos) return std::nullopt;
  if (link.size() >= 4 && link.substr(link.size() - 4) == "dl=1") return std::string(link);
  return std::string(link.substr(0, slash));
}

}  // namespace adconfig
