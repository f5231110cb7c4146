#pragma once
// The GL meshes of the primitive shapes mesh renderers name, built once on first use, at
// the sizes scene data assumes: 1 m cube, 1 m sphere, 2 m capsule and cylinder along Y,
// a 10 x 10 m plane, a 1 m quad; and the meshes and pictures of loaded model files.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/gpu_mesh.h"
#include "app/desktop/texture.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace hs::desktop {

class MeshLibrary {
 public:
  const GpuMesh& primitive(PrimitiveMesh shape);

  // A model file's meshes (one GL mesh per primitive) and its pictures as textures, kept
  // while anyone holds the model.
  struct ModelGpu {
    std::weak_ptr<const ModelAsset> asset;
    std::vector<std::vector<GpuMesh>> meshes;
    std::vector<Texture> textures;
  };
  const ModelGpu& model(const ModelRef& model);
  // A square piece of a terrain's surface and the box round it, in the terrain's own space
  // (from its origin).
  struct TerrainPiece {
    GpuMesh mesh;
    Vec3 low, high;
  };
  // The surface of a terrain's heightfield in pieces of about kTerrainPieces a side, so
  // what is behind the camera or lost in the fog is not drawn; built once per heightfield.
  // Large fields are thinned to at most kMaxTerrainSide samples a side.
  const std::vector<TerrainPiece>& terrain(const Terrain& terrain);
  static constexpr int kMaxTerrainSide = 257;
  static constexpr int kTerrainPieces = 8;

 private:
  struct TerrainMesh {
    std::weak_ptr<const TerrainData> data;
    std::vector<TerrainPiece> pieces;
  };

  std::map<PrimitiveMesh, GpuMesh> primitives_;
  std::map<const ModelAsset*, ModelGpu> models_;
  std::map<const TerrainData*, TerrainMesh> terrains_;
};

}  // namespace hs::desktop
