/*
 * Reads text tables and converts their cells. read_table yields trimmed cells with their line
 * numbers; number, hex_colour and list each turn one cell into a value; read_species combines them
 * for the species table. Bad input comes back as an empty optional or an error text, and reading
 * stops at the first problem with the earlier rows still in the result.
 */
#include "app/modelgen/tables.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace modelgen {
namespace {

// A carriage return counts as a blank, so lines ending in one give the same cells as lines that
// don't.
std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, sep)) out.push_back(trim(cell));
  // getline yields nothing after a closing separator: "a|b|" would give two cells, and this adds
  // the empty third one, so an empty last column still counts.
  if (!line.empty() && line.back() == sep) out.emplace_back();
  return out;
}

}  // namespace

Table read_table(const std::string& path, std::size_t columns) {
  Table table;
  std::ifstream in(path);
  if (!in) {
    table.error = path + ": cannot be read";
    return table;
  }
  std::string line;
  int number_of_line = 0;
  while (std::getline(in, line)) {
    ++number_of_line;
    const std::string text = trim(line);
    // Skipped lines have already been counted, so errors name the real line in the file. A #
    // starts a comment only as the first character after blanks; further along it is cell text.
    if (text.empty() || text[0] == '#') continue;
    TableRow row{number_of_line, split(text, '|')};
    if (row.cells.size() != columns) {
      table.error = path + ":" + std::to_string(number_of_line) + ": " +
                    std::to_string(row.cells.size()) + " columns, expected " +
                    std::to_string(columns);
      return table;
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::optional<float> number(const std::string& cell) {
  float v = 0;
  const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
  // The whole cell must be used up: "12cm" parses as 12 but stops before the end and is refused.
  // An empty cell fails too.
  if (ec != std::errc() || end != cell.data() + cell.size()) return std::nullopt;
  return v;
}

std::optional<Rgba> hex_colour(const std::string& cell) {
  if (cell.size() != 6) return std::nullopt;
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(cell.data(), cell.data() + 6, value, 16);
  // Catches a bad digit after good ones: "12zz00" has six characters but parsing stops after two.
  if (ec != std::errc() || end != cell.data() + 6) return std::nullopt;
  // Red is the highest byte: "ff8000" gives 1, 128/255 (about 0.502) and 0. Alpha is fixed at 1.
  return Rgba{static_cast<float>((value >> 16) & 255) / 255.0f,
              static_cast<float>((value >> 8) & 255) / 255.0f,
              static_cast<float>(value & 255) / 255.0f, 1.0f};
}

std::vector<std::string> list(const std::string& cell) {
  std::vector<std::string> out;
  // Empty items are left out, so "a,,b" gives two items and an empty cell an empty list.
  for (std::string& item : split(cell, ','))
    if (!item.empty()) out.push_back(std::move(item));
  return out;
}

bool SpeciesRow::has(const std::string& feature) const {
  return std::find(features.begin(), features.end(), feature) != features.end();
}

SpeciesTable read_species(const std::string& path) {
  SpeciesTable out;
  Table table = read_table(path, 18);
  if (!table.error.empty()) {
    out.error = table.error;
    return out;
  }
  for (const TableRow& row : table.rows) {
    const auto& c = row.cells;
    const std::string where = path + ":" + std::to_string(row.line) + ": ";
    SpeciesRow s;
    s.name = c[0];
    s.plan = c[1];
    // The order must follow the columns, because cell 2 + i fills entry i: c[2] is shoulder and
    // c[10] is leg. A new size needs the loop bound and the later cell indexes moved as well.
    float* numbers[] = {&s.shoulder, &s.length, &s.tail, &s.neck, &s.rise,
                        &s.head,     &s.girth,  &s.hip,  &s.leg};
    for (std::size_t i = 0; i < 9; ++i) {
      const auto v = number(c[2 + i]);
      // Zero passes here; shoulder, length and head are held above zero further down.
      if (!v || *v < 0) {
        out.error = where + "\"" + c[2 + i] + "\" is not a size";
        return out;
      }
      *numbers[i] = *v;
    }
    s.features = list(c[11]);
    s.coat = c[12];
    const auto back = hex_colour(c[13]), belly = hex_colour(c[14]), marks = hex_colour(c[15]);
    if (!back || !belly || !marks) {
      out.error = where + "colours must be six hex digits";
      return out;
    }
    s.back = *back;
    s.belly = *belly;
    s.marks = *marks;
    s.gait = c[16];
    const auto strides = number(c[17]);
    if (!strides || *strides <= 0) {
      out.error = where + "\"" + c[17] + "\" is not a stride rate";
      return out;
    }
    s.strides = *strides;
    if (s.shoulder <= 0 || s.length <= 0 || s.head <= 0) {
      out.error = where + "shoulder, length and head must be above zero";
      return out;
    }
    out.species.push_back(std::move(s));
  }
  return out;
}

}  // namespace modelgen
