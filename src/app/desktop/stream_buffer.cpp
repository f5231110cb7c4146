/*
 * Keeps one vertex array and one buffer for triangles that change with each draw: the constructor
 * records the attribute layout once, and drawing only refills the buffer and issues the call.
 */
#include "app/desktop/stream_buffer.h"

#include "app/desktop/draw_counts.h"

namespace hs::desktop {

void set_float_attributes(GLsizei stride, std::initializer_list<VertexAttribute> attributes) {
  for (const VertexAttribute& a : attributes) {
    glEnableVertexAttribArray(a.location);
    glVertexAttribPointer(a.location, a.floats, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(a.offset));
  }
}

StreamVertexArray::StreamVertexArray(GLsizei stride,
                                     std::initializer_list<VertexAttribute> attributes)
    : stride_(stride) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  set_float_attributes(stride, attributes);
  glBindVertexArray(0);
}

StreamVertexArray::~StreamVertexArray() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void StreamVertexArray::draw_triangles(const void* vertices, std::size_t count) {
  if (count == 0) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // glBufferData gives the buffer fresh storage, so the driver need not wait for a draw still
  // reading the old contents. The caller's memory must hold count * stride_ bytes and may be
  // reused once this returns.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * stride_), vertices, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
  draw_counts().add(static_cast<std::int64_t>(count / 3));
  glBindVertexArray(0);
}

}  // namespace hs::desktop
