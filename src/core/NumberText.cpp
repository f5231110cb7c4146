/*
 * Spells out NaN and the infinities before to_chars, which, given no precision, writes the fewest
 * fixed-notation digits that restore the float.
 */
#include "core/NumberText.h"

#include <charconv>
#include <cmath>

std::string NumberText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (ec != std::errc()) return std::to_string(value);
  return std::string(buf, end);
}

std::string NumberText(int value) {
  return std::to_string(value);
}
