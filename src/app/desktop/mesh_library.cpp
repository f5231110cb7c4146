/*
 * Turns shapes, model files and terrains into GL meshes on first use and hands out references to
 * the cached results. Primitives stay for good, while models and terrains are watched through weak
 * pointers and swept on the next call of their own method. A caller must therefore hold the model
 * or heightfield for as long as it uses the reference.
 */
#include "app/desktop/mesh_library.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/grid_pieces.h"
#include "platform/core/log.h"

namespace hs::desktop {
namespace {

MeshGeometry build(PrimitiveMesh shape) {
  switch (shape) {
    case PrimitiveMesh::box:
      return make_box();
    case PrimitiveMesh::sphere:
      return make_sphere();
    case PrimitiveMesh::capsule:
      return make_capsule();
    case PrimitiveMesh::cylinder:
      return make_cylinder();
    case PrimitiveMesh::plane:
      return make_grid({10, 10}, 10);
    case PrimitiveMesh::quad:
      return make_quad();
    case PrimitiveMesh::named:
      return {};  // named meshes come from model files; no file, nothing drawn
  }
  return make_box();
}

}  // namespace

const GpuMesh& MeshLibrary::primitive(PrimitiveMesh shape) {
  auto found = primitives_.find(shape);
  if (found != primitives_.end()) return found->second;
  return primitives_.emplace(shape, GpuMesh(build(shape))).first->second;
}

// Entries are keyed by address, so the sweep must come before the lookup: a new model may be
// placed where a freed one was. Meshes and textures keep the order of the asset's own lists, so
// its indices work here too.
const MeshLibrary::ModelGpu& MeshLibrary::model(const ModelRef& model) {
  // Models nobody holds any more give their meshes and textures back.
  std::erase_if(models_, [](const auto& item) { return item.second.asset.expired(); });
  ModelGpu& entry = models_[model.get()];
  if (entry.asset.lock() == model) return entry;
  entry = {};
  entry.asset = model;
  for (const ModelMesh& mesh : model->meshes) {
    std::vector<GpuMesh>& parts = entry.meshes.emplace_back();
    for (const ModelPrimitive& p : mesh.primitives) parts.emplace_back(p);
  }
  for (const Picture& picture : model->images)
    entry.textures.push_back(Texture::from_picture(picture));
  return entry;
}

const std::vector<MeshLibrary::TerrainPiece>& MeshLibrary::terrain(const Terrain& terrain) {
  const std::shared_ptr<const TerrainData> data = terrain.shared_data();
  // Heightfields nobody holds any more give their meshes back.
  std::erase_if(terrains_, [](const auto& item) { return item.second.data.expired(); });
  TerrainMesh& entry = terrains_[data.get()];
  if (entry.data.lock() != data || entry.pieces.empty()) {
    // Rounds up the thinning: 257 samples a side give step 1, 258 to 513 give step 2.
    const int step = std::max(1, (data->resolution - 2) / (kMaxTerrainSide - 1) + 1);
    entry.data = data;
    entry.pieces.clear();
    const MeshGeometry field =
        make_heightfield(data->heights, data->resolution, {data->size.x, data->size.z}, step);
    const auto row = static_cast<int>(std::lround(std::sqrt(field.vertices.size())));
    // Also rounded up, so there are no more than kTerrainPieces a side: 257 samples are 256 cells,
    // or 8 pieces of 32; 100 samples are 99 cells, or 7 pieces of 13 and one of 8.
    const int piece_cells = std::max(1, (row - 1 + kTerrainPieces - 1) / kTerrainPieces);
    for (GridPiece& piece : split_grid(field, row, piece_cells))
      entry.pieces.push_back({GpuMesh(piece.mesh), piece.low, piece.high});
  }
  return entry.pieces;
}

}  // namespace hs::desktop
