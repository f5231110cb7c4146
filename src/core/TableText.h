#pragma once
// Helpers shared by the designer tables under assets/ (missions, rifles): trimming, number
// fields and loading a table file with the file's name in front of any error.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/files.h"
#include "platform/core/log.h"

namespace table_text {

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

template <class T>
std::optional<T> number(const std::string& s) {
  T value{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return value;
}

// A designer table is a page or two of text; anything far larger is not one, and is
// refused before it is read or parsed.
inline constexpr hs::TextLimits kTableLimits{
    .max_bytes = std::size_t{1} << 20, .max_lines = 10'000, .max_line = 4096};

// Reads `file` from the assets folder and parses it with Table::Parse.
template <class Table>
hs::FileResult<Table> Load(std::string_view file) {
  hs::TextResult text = hs::read_asset_text(file, kTableLimits.max_bytes);
  if (!text) return hs::FileResult<Table>::failure(text.error);
  if (auto lines = hs::split_lines(text.value, file, kTableLimits); !lines)
    return hs::FileResult<Table>::failure(lines.error);
  auto parsed = Table::Parse(text.value);
  if (!parsed) parsed.error = std::string(file) + ": " + parsed.error;
  return parsed;
}

// The table of this run, read once; an unreadable table is logged as `what` and is empty.
template <class Table>
Table LoadOrEmpty(const char* what) {
  auto loaded = Table::Load();
  if (!loaded) {
    hs::log_error(std::string(what) + ": " + loaded.error);
    return Table{};
  }
  return std::move(loaded.value);
}

}  // namespace table_text
