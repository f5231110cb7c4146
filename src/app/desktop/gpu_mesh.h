#pragma once
// Mesh data uploaded to GL: one vertex array with position (location 0), normal (1)
// and uv (2), and an index buffer of triangles. Meshes of model files add the vertex
// colour (3) and, when skinned, four joint indices (4, integers) and their weights (5).
#include <epoxy/gl.h>

#include "app/desktop/primitives.h"
#include "platform/render/model_asset.h"

namespace hs::desktop {

class GpuMesh {
 public:
  GpuMesh() = default;
  explicit GpuMesh(const MeshGeometry& data);
  explicit GpuMesh(const ModelPrimitive& data);
  GpuMesh(GpuMesh&& other) noexcept;
  GpuMesh& operator=(GpuMesh&& other) noexcept;
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;
  ~GpuMesh();

  void draw() const;
  // `count` copies in one call; `instances` is a buffer of InstanceData records (position
  // and scale at location 3, the turn's cosine and sine at 4).
  void draw_instanced(GLuint instances, GLsizei count) const;
  bool empty() const { return index_count_ == 0; }
  bool skinned() const { return skinned_; }
  GLsizei index_count() const { return index_count_; }

 private:
  void release();

  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLuint ebo_ = 0;
  GLsizei index_count_ = 0;
  bool skinned_ = false;
};

}  // namespace hs::desktop
