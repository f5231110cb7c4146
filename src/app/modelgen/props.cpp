/*
 * Turns rows of the prop table into finished glTF bytes. The table is read and checked first:
 * read_props refuses a shape name that make_prop_shape does not know, and build_prop relies on
 * that, since it unwraps the same optional without asking. A row's shape is then measured, scaled
 * and packed with its material and texture. The caller's list gets nothing until the whole table
 * has passed.
 */
#include "app/modelgen/props.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/modelgen/gltf_builder.h"
#include "app/modelgen/prop_shapes.h"
#include "app/modelgen/tables.h"

namespace modelgen {
namespace {

constexpr std::size_t kColumns = 4;

// The widest reach from the axis and the top of a mesh.
struct Extent {
  float radius = 0, height = 0;
};
// Both measures start at zero, so an empty mesh gives zeros and points below y = 0 add nothing to
// the height.
Extent extent_of(const MeshData& mesh) {
  Extent e;
  for (const Vec3& p : mesh.positions) {
    e.radius = std::max(e.radius, std::hypot(p.x, p.z));
    e.height = std::max(e.height, p.y);
  }
  return e;
}

// Stretches a shape to the row's size: heights by one factor, the reach by another, and
// the normals the other way so the surfaces stay lit as they face.
void scale_to(MeshData& mesh, float across, float up) {
  for (Vec3& p : mesh.positions) p = {p.x * across, p.y * up, p.z * across};
  // Dividing keeps a normal square to its stretched surface: with across 2 and up 1, (0.6, 0.8, 0)
  // becomes (0.3, 0.8, 0) before it is normalized. Neither factor may be zero.
  for (Vec3& n : mesh.normals) n = Vec3{n.x / across, n.y / up, n.z / across}.normalized();
}

std::string where(const std::string& path, int line) {
  return path + ":" + std::to_string(line) + ": ";
}

}  // namespace

PropTable read_props(const std::string& path) {
  PropTable out;
  if (!std::filesystem::exists(path)) return out;
  const Table table = read_table(path, kColumns);
  if (!table.error.empty()) {
    out.error = table.error;
    return out;
  }
  for (const TableRow& row : table.rows) {
    PropRow p{row.cells[0], row.cells[1]};
    const auto height = number(row.cells[2]), radius = number(row.cells[3]);
    if (p.name.empty())
      out.error = where(path, row.line) + "a prop needs a name";
    else if (!make_prop_shape(p.shape))
      out.error = where(path, row.line) + "\"" + p.shape + "\" is not a prop shape";
    else if (!height || *height <= 0)
      out.error = where(path, row.line) + "\"" + row.cells[2] + "\" is not a height";
    else if (!radius || *radius <= 0)
      out.error = where(path, row.line) + "\"" + row.cells[3] + "\" is not a radius";
    // The first bad row ends the reading. Good rows before it stay in props, so a caller must look
    // at error first.
    if (!out.error.empty()) return out;
    p.height = *height;
    p.radius = *radius;
    out.props.push_back(std::move(p));
  }
  return out;
}

PropModel build_prop(const PropRow& row) {
  PropModel out;
  PropShape shape = *make_prop_shape(row.shape);
  const Extent own = extent_of(shape.full);
  // Both levels of detail take the full shape's factors, so they keep their sizes relative to each
  // other. A shape 3 high in a row asking for 6 gets up = 2. The floor of 0.001 avoids a division
  // by zero.
  const float across = row.radius / std::max(own.radius, 1e-3f),
              up = row.height / std::max(own.height, 1e-3f);
  GltfBuilder gltf;
  const int image = gltf.add_png_image(hs::encode_png(prop_texture()));
  const int material = gltf.add_material(row.name, {1, 1, 1, 1}, image);
  MeshData* lods[2] = {&shape.full, &shape.reduced};
  for (int lod = 0; lod < 2; ++lod) {
    scale_to(*lods[lod], across, up);
    out.triangles[lod] = static_cast<int>(lods[lod]->triangle_count());
    const std::string name = "LOD" + std::to_string(lod);
    const int mesh = gltf.add_mesh(name, *lods[lod], material, false);
    gltf.add_node({name, -1, {}, {}, mesh, -1});
  }
  gltf.set_extras(
      {{"kind", "prop"}, {"shape", row.shape}, {"height", row.height}, {"radius", row.radius}});
  out.glb = gltf.glb();
  return out;
}

std::string generate_props(const std::string& path, ModelFiles& files) {
  const PropTable table = read_props(path);
  if (!table.error.empty()) return table.error;
  for (const PropRow& row : table.props) {
    PropModel m = build_prop(row);
    std::printf("%-14s %5d %5d triangles\n", row.name.c_str(), m.triangles[0], m.triangles[1]);
    files.emplace_back(row.name, std::move(m.glb));
  }
  return {};
}

}  // namespace modelgen
