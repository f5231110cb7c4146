#pragma once
// Vertex layouts and a vertex array whose buffer is refilled every draw: the UI and the
// particles build their triangles on the CPU each frame.
#include <epoxy/gl.h>

#include <cstddef>
#include <initializer_list>

namespace hs::desktop {

struct VertexAttribute {
  GLuint location;
  GLint floats;  // components, all float
  std::size_t offset;
};

// Describes float attributes of the bound GL_ARRAY_BUFFER on the bound vertex array.
void set_float_attributes(GLsizei stride, std::initializer_list<VertexAttribute> attributes);

class StreamVertexArray {
 public:
  StreamVertexArray(GLsizei stride, std::initializer_list<VertexAttribute> attributes);
  ~StreamVertexArray();
  StreamVertexArray(const StreamVertexArray&) = delete;
  StreamVertexArray& operator=(const StreamVertexArray&) = delete;

  // Uploads `count` vertices of the layout's stride and draws them as triangles.
  void draw_triangles(const void* vertices, std::size_t count);

 private:
  GLsizei stride_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
};

}  // namespace hs::desktop
