#pragma once
// The generator's parameter tables: text files of `|`-separated columns, `#` comments.
#include <optional>
#include <string>
#include <vector>

#include "app/modelgen/mesh_data.h"

namespace modelgen {

struct TableRow {
  int line = 0;
  std::vector<std::string> cells;
};

// Rows of the table at `path`; an error names the file and the reason.
struct Table {
  std::vector<TableRow> rows;
  std::string error;
};
Table read_table(const std::string& path, std::size_t columns);

std::optional<float> number(const std::string& cell);
std::optional<Rgba> hex_colour(const std::string& cell);
std::vector<std::string> list(const std::string& cell);

struct SpeciesRow {
  std::string name, plan;
  float shoulder = 1, length = 1, tail = 0, neck = 0, rise = 0, head = 0.3f, girth = 0.45f, hip = 1,
        leg = 0.06f;
  std::vector<std::string> features;
  std::string coat;
  Rgba back{}, belly{}, marks{};
  std::string gait;
  float strides = 1;

  bool has(const std::string& feature) const;
};

// Every row, or the first problem as "file:line: reason".
struct SpeciesTable {
  std::vector<SpeciesRow> species;
  std::string error;
};
SpeciesTable read_species(const std::string& path);

}  // namespace modelgen
