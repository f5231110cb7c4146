/*
 * Splits a loaded model into full and reduced geometry, measures it and picks its texture.
 * load_vegetation_model finds the model by name and passes it to vegetation_lods, which does the
 * conversion and reports a lack as text; the loader logs that text and returns an empty optional.
 */
#include "app/desktop/vegetation_models.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace hs::desktop {
namespace {

// Uses the first primitive of the first mesh with this exact name that has one. The pointer leads
// into `model`, so it must not outlive it.
const ModelPrimitive* lod_primitive(const ModelAsset& model, std::string_view name) {
  for (const ModelMesh& mesh : model.meshes)
    if (mesh.name == name && !mesh.primitives.empty()) return &mesh.primitives.front();
  return nullptr;
}

// The renderer's own vertex layout; a file without normals or UVs gets upright normals and
// the texture's first texel.
MeshGeometry geometry_of(const ModelPrimitive& p) {
  MeshGeometry g;
  g.vertices.reserve(p.positions.size());
  for (std::size_t i = 0; i < p.positions.size(); ++i)
    g.vertices.push_back({p.positions[i], i < p.normals.size() ? p.normals[i] : Vec3{0, 1, 0},
                          i < p.uvs.size() ? p.uvs[i] : Vec2{0, 0}});
  g.indices = p.indices;
  return g;
}

// The radius is measured from the vertical axis through the origin, not from the mesh's own
// centre: a vertex at x 3, z 4 gives 5. Height counts up from y = 0.
ModelSize size_of(const MeshGeometry& g) {
  ModelSize s{0, 0};
  for (const Vertex& v : g.vertices) {
    s.radius = std::max(s.radius, std::hypot(v.position.x, v.position.z));
    s.height = std::max(s.height, v.position.y);
  }
  // The floor keeps both sizes above zero even for a mesh without vertices.
  s.radius = std::max(s.radius, 0.01f);
  s.height = std::max(s.height, 0.01f);
  return s;
}

}  // namespace

ModelLodsLoad vegetation_lods(const ModelAsset& model) {
  ModelLodsLoad out;
  const ModelPrimitive* full = lod_primitive(model, "LOD0");
  if (full == nullptr || full->indices.empty()) {
    out.error = "model \"" + model.name + "\" has no LOD0 mesh";
    return out;
  }
  // A file with one level draws it at every distance.
  const ModelPrimitive* reduced = lod_primitive(model, "LOD1");
  // A reduced level without indices counts as absent.
  if (reduced == nullptr || reduced->indices.empty()) reduced = full;
  ModelLods m;
  m.full = geometry_of(*full);
  m.reduced = geometry_of(*reduced);
  // Measured on the full level, so both levels share one size.
  m.size = size_of(m.full);
  // Both indices are checked for negative and for too large values before use; if either fails,
  // the texture stays at its default.
  if (full->material >= 0 && static_cast<std::size_t>(full->material) < model.materials.size()) {
    const int image = model.materials[static_cast<std::size_t>(full->material)].image;
    if (image >= 0 && static_cast<std::size_t>(image) < model.images.size())
      m.texture = model.images[static_cast<std::size_t>(image)];
  }
  out.lods = std::move(m);
  return out;
}

std::optional<ModelLods> load_vegetation_model(std::string_view name) {
  const ModelRef model = find_model(name);
  if (!model) return std::nullopt;
  ModelLodsLoad load = vegetation_lods(*model);
  if (!load.lods) log_warning("renderer: " + load.error);
  // After a failure this optional is empty, so the caller gets null.
  return std::move(load.lods);
}

}  // namespace hs::desktop
