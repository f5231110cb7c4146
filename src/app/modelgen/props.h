#pragma once
// The props of the hunting grounds: trees, bushes, grass tufts and rocks, one binary glTF
// file each, from the table assets/models/props.txt (name | shape | height | radius). A
// file holds the full model as the mesh and node "LOD0", the reduced one as "LOD1", and
// the texture they share. The renderer draws thousands of copies of them as instances.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace modelgen {

struct PropRow {
  std::string name, shape;
  float height = 1;  // metres, foot to top
  float radius = 1;  // metres, the widest reach from the axis
};

// Every row, or the first problem as "file:line: reason". A missing table is no props.
struct PropTable {
  std::vector<PropRow> props;
  std::string error;
};
PropTable read_props(const std::string& path);

struct PropModel {
  std::vector<std::uint8_t> glb;
  int triangles[2] = {0, 0};
};
// The row's shape scaled to its height and radius.
PropModel build_prop(const PropRow& row);

// Every prop of the table at `path` added to `files` as (name, glb bytes), each named with
// its triangle counts on the standard output; the table's first problem otherwise.
using ModelFiles = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;
std::string generate_props(const std::string& path, ModelFiles& files);

}  // namespace modelgen
