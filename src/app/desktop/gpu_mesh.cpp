/*
 * Uploads geometry into a vertex array with its vertex and index buffers, then draws it as indexed
 * triangles, alone or in many copies. Both constructors record the attribute layout in the vertex
 * array, so drawing needs little more than binding it. The object owns its three GL names: moves
 * hand them over and zero the source. Draws add their triangles to the shared draw counts, and a
 * mesh without indices draws nothing. Construction, drawing and destruction all need the GL
 * context current.
 */
#include "app/desktop/gpu_mesh.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/desktop/draw_counts.h"
#include "app/desktop/stream_buffer.h"

namespace hs::desktop {

GpuMesh::GpuMesh(const MeshGeometry& data) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  // The index buffer binding is stored in the bound vertex array, so this must come after binding
  // `vao_`; the draw calls then find the indices without binding them again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  set_float_attributes(sizeof(Vertex), {{0, 3, offsetof(Vertex, position)},
                                        {1, 3, offsetof(Vertex, normal)},
                                        {2, 2, offsetof(Vertex, uv)}});
  // Unbound first, so that a later index buffer binding elsewhere cannot replace this mesh's own.
  glBindVertexArray(0);
  index_count_ = static_cast<GLsizei>(data.indices.size());
}

namespace {

// One interleaved vertex as the GPU reads it. The attribute offsets are taken from this struct, so
// a field that is added or moved keeps them right, but a new one also needs its own attribute.
struct ModelVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
  float colour[4];
  std::uint16_t joints[4];
  float weights[4];
};

}  // namespace

// Weaves the primitive's separate arrays into single vertices. Normals, uvs and colours must be at
// least as long as the positions, and joints and weights too when the primitive is skinned, since
// they are indexed without a check.
GpuMesh::GpuMesh(const ModelPrimitive& data) {
  std::vector<ModelVertex> vertices(data.positions.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    ModelVertex& v = vertices[i];
    v.position = data.positions[i];
    v.normal = data.normals[i];
    v.uv = data.uvs[i];
    const Color c = data.colors[i];
    v.colour[0] = c.r, v.colour[1] = c.g, v.colour[2] = c.b, v.colour[3] = c.a;
    for (int k = 0; k < 4; ++k) {
      // An unskinned vertex gets joint 0 with weights 1, 0, 0, 0, so the buffer layout is the same
      // for both kinds and the weights still sum to 1.
      v.joints[k] = data.skinned() ? data.joints[i][static_cast<std::size_t>(k)] : 0;
      v.weights[k] =
          data.skinned() ? data.weights[i][static_cast<std::size_t>(k)] : (k == 0 ? 1.0f : 0.0f);
    }
  }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ModelVertex)),
               vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  set_float_attributes(sizeof(ModelVertex), {{0, 3, offsetof(ModelVertex, position)},
                                             {1, 3, offsetof(ModelVertex, normal)},
                                             {2, 2, offsetof(ModelVertex, uv)},
                                             {3, 4, offsetof(ModelVertex, colour)},
                                             {5, 4, offsetof(ModelVertex, weights)}});
  glEnableVertexAttribArray(4);
  // Joint numbers index an array in the shader, so they need the integer variant;
  // glVertexAttribPointer would turn them into floats.
  glVertexAttribIPointer(4, 4, GL_UNSIGNED_SHORT, sizeof(ModelVertex),
                         reinterpret_cast<const void*>(offsetof(ModelVertex, joints)));
  glBindVertexArray(0);
  index_count_ = static_cast<GLsizei>(data.indices.size());
  skinned_ = data.skinned();
}

GpuMesh::GpuMesh(GpuMesh&& other) noexcept
    : vao_(std::exchange(other.vao_, 0)),
      vbo_(std::exchange(other.vbo_, 0)),
      ebo_(std::exchange(other.ebo_, 0)),
      index_count_(std::exchange(other.index_count_, 0)),
      skinned_(std::exchange(other.skinned_, false)) {}

GpuMesh& GpuMesh::operator=(GpuMesh&& other) noexcept {
  if (this != &other) {
    // The old GL objects have to go before their names are overwritten, or they could no longer be
    // deleted.
    release();
    vao_ = std::exchange(other.vao_, 0);
    vbo_ = std::exchange(other.vbo_, 0);
    ebo_ = std::exchange(other.ebo_, 0);
    index_count_ = std::exchange(other.index_count_, 0);
    skinned_ = std::exchange(other.skinned_, false);
  }
  return *this;
}

GpuMesh::~GpuMesh() {
  release();
}

// Zeroes the names and the count as well, so a second call does nothing and the mesh reads as
// empty.
void GpuMesh::release() {
  if (ebo_ != 0) glDeleteBuffers(1, &ebo_);
  if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
  if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
  vao_ = vbo_ = ebo_ = 0;
  index_count_ = 0;
}

void GpuMesh::draw() const {
  if (index_count_ == 0) return;
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, index_count_, GL_UNSIGNED_INT, nullptr);
  draw_counts().add(index_count_ / 3);
  glBindVertexArray(0);
}

// Feeds locations 3 and 4 from the instance buffer, so the mesh should be one built from
// MeshGeometry, which leaves those two free.
void GpuMesh::draw_instanced(GLuint instances, GLsizei count) const {
  if (index_count_ == 0 || count <= 0) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  // Six floats make one 24-byte record: four for location 3, then two for location 4 starting at
  // byte 16.
  constexpr GLsizei kStride = 6 * sizeof(float);
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kStride, nullptr);
  // A divisor of 1 moves to the next record once per copy instead of once per vertex.
  glVertexAttribDivisor(3, 1);
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<void*>(4 * sizeof(float)));
  glVertexAttribDivisor(4, 1);
  glDrawElementsInstanced(GL_TRIANGLES, index_count_, GL_UNSIGNED_INT, nullptr, count);
  // Widened before multiplying, as large counts could overflow an int: 12,000 indices in 500
  // copies add 4,000 * 500 = 2,000,000 triangles.
  draw_counts().add(static_cast<std::int64_t>(index_count_ / 3) * count);
  // The mesh is drawn alone elsewhere too: leave its vertex array as it was.
  glDisableVertexAttribArray(3);
  glDisableVertexAttribArray(4);
  glBindVertexArray(0);
}

}  // namespace hs::desktop
