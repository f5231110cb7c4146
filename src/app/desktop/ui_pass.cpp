/*
 * Collects UI quads as vertices and draws them in as few calls as their order allows. begin() sets
 * the GL state and projection; the draw calls append six vertices a quad, and a change of texture
 * or clip flushes what has gathered so far, since one batch shares both. Colour and fill travel in
 * each vertex, so quads that differ in these still share a batch. Drawing belongs between begin()
 * and end(), and a texture passed in must live until its batch is flushed, as only its address is
 * kept.
 */
#include "app/desktop/ui_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace hs::desktop {
namespace {

constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_local;
layout(location = 3) in vec4 a_colour;
layout(location = 4) in vec4 a_fill;
uniform mat4 u_projection;
out vec2 v_uv;
out vec2 v_local;
out vec4 v_colour;
flat out vec4 v_fill;
void main() {
  v_uv = a_uv;
  v_local = a_local;
  v_colour = a_colour;
  v_fill = a_fill;
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

// Fill works in the quad's own 0..1 square with y pointing up, so it follows rotation.
constexpr const char* kUiFragment = R"(#version 330 core
in vec2 v_uv;
in vec2 v_local;
in vec4 v_colour;
flat in vec4 v_fill;
uniform sampler2D u_texture;
out vec4 out_colour;
const float PI = 3.14159265358979;
bool filled() {
  int method = int(v_fill.x + 0.5);
  float amount = v_fill.y;
  int origin = int(v_fill.z + 0.5);
  if (method == 0 || amount >= 1.0) return true;
  if (amount <= 0.0) return false;
  vec2 p = vec2(v_local.x, 1.0 - v_local.y);
  if (method == 1) return (origin == 0 ? p.x : 1.0 - p.x) <= amount;
  if (method == 2) return (origin == 0 ? p.y : 1.0 - p.y) <= amount;
  vec2 d = p - vec2(0.5);
  float start = origin == 0 ? -0.5 * PI : origin == 1 ? 0.0 : origin == 2 ? 0.5 * PI : PI;
  float angle = atan(d.y, d.x);
  float swept = v_fill.w > 0.5 ? start - angle : angle - start;
  return mod(swept, 2.0 * PI) <= amount * 2.0 * PI;
}
void main() {
  if (!filled()) discard;
  out_colour = v_colour * texture(u_texture, v_uv);
}
)";

// Disjoint rectangles give a size of zero, not a negative one, which glScissor rejects.
Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

std::unique_ptr<UiPass> UiPass::create(std::string& error) {
  auto program = ShaderProgram::build(kUiVertex, kUiFragment, error);
  if (!program) {
    error = "UI shader: " + error;
    return nullptr;
  }
  return std::unique_ptr<UiPass>(new UiPass(std::move(*program)));
}

UiPass::UiPass(ShaderProgram program)
    : program_(std::move(program)),
      buffer_(sizeof(UiVertex), {{0, 2, offsetof(UiVertex, x)},
                                 {1, 2, offsetof(UiVertex, u)},
                                 {2, 2, offsetof(UiVertex, local_x)},
                                 {3, 4, offsetof(UiVertex, colour)},
                                 {4, 4, offsetof(UiVertex, fill)}}) {
  // Solid quads sample this one white texel, which leaves their colour unchanged, so they need no
  // shader of their own.
  white_ = Texture::from_picture(Picture{1, 1, {255, 255, 255, 255}});
}

void UiPass::begin(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  vertices_.clear();
  clips_.clear();
  current_ = nullptr;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that the target keeps its coverage: alpha 0.5 over an opaque
  // pixel gives 0.5 + 1 * 0.5 = 1, while GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.use();
  program_.set("u_projection",
               ortho_pixels(static_cast<float>(width_), static_cast<float>(height_)));
  program_.set("u_texture", 0);
}

void UiPass::use_texture(const Texture* texture) {
  if (texture == nullptr || texture->empty()) texture = &white_;
  if (texture != current_) {
    // The gathered vertices belong to the old texture, so they are drawn before current_ changes.
    flush();
    current_ = texture;
  }
}

void UiPass::push_vertex(float x, float y, float u, float v, float lx, float ly, Color colour,
                         Vec4 fill) {
  vertices_.push_back({x, y, u, v, lx, ly, colour, fill});
}

void UiPass::draw_quad(const Rect& rect, const QuadStyle& style) {
  // Returning before use_texture() keeps an invisible quad from splitting the batch.
  if (style.fill.amount <= 0.0f) return;
  use_texture(style.texture);
  const float cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
  // Screen y points down, so a counter-clockwise turn on screen is a negative angle here.
  const float rad = -style.rotation_degrees * kDeg2Rad;
  const float c = std::cos(rad), s = std::sin(rad);
  // Shifted by one so that 0 can tell the shader to skip the fill test for a whole quad.
  const float method = style.fill.amount < 1.0f ? static_cast<float>(style.fill.method) + 1 : 0;
  const Vec4 fill{method, style.fill.amount, static_cast<float>(style.fill.origin),
                  style.fill.clockwise ? 1.0f : 0.0f};
  const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  float px[4], py[4];
  for (int i = 0; i < 4; ++i) {
    const float dx = (corners[i][0] - 0.5f) * rect.width;
    const float dy = (corners[i][1] - 0.5f) * rect.height;
    // At 90 degrees c is 0 and s is -1: a point 10 right of the centre lands at cy - 10, above it,
    // which is counter-clockwise on screen.
    px[i] = cx + dx * c - dy * s;
    py[i] = cy + dx * s + dy * c;
  }
  const UvRect& uv = style.uv;
  const float us[4] = {uv.u0, uv.u1, uv.u1, uv.u0};
  const float vs[4] = {uv.v0, uv.v0, uv.v1, uv.v1};
  for (int i : {0, 1, 2, 0, 2, 3}) {
    push_vertex(px[i], py[i], us[i], vs[i], corners[i][0], corners[i][1], style.colour, fill);
  }
}

void UiPass::draw_quads(std::span<const TexturedQuad> quads, const Texture& texture, Color colour) {
  use_texture(&texture);
  const Vec4 no_fill{0, 1, 0, 0};
  for (const TexturedQuad& q : quads) {
    const float x0 = q.rect.x, y0 = q.rect.y;
    const float x1 = x0 + q.rect.width, y1 = y0 + q.rect.height;
    push_vertex(x0, y0, q.uv.u0, q.uv.v0, 0, 0, colour, no_fill);
    push_vertex(x1, y0, q.uv.u1, q.uv.v0, 1, 0, colour, no_fill);
    push_vertex(x1, y1, q.uv.u1, q.uv.v1, 1, 1, colour, no_fill);
    push_vertex(x0, y0, q.uv.u0, q.uv.v0, 0, 0, colour, no_fill);
    push_vertex(x1, y1, q.uv.u1, q.uv.v1, 1, 1, colour, no_fill);
    push_vertex(x0, y1, q.uv.u0, q.uv.v1, 0, 1, colour, no_fill);
  }
}

void UiPass::push_clip(const Rect& rect) {
  // Clipping takes effect when GL draws, so quads gathered under the old clip go out first.
  flush();
  // Each entry is already cut by those outside it, so the top alone describes the clip and popping
  // restores the outer one.
  clips_.push_back(clips_.empty() ? rect : intersect(clips_.back(), rect));
  apply_clip();
}

void UiPass::pop_clip() {
  flush();
  if (!clips_.empty()) clips_.pop_back();
  apply_clip();
}

void UiPass::apply_clip() {
  if (clips_.empty()) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  const Rect& r = clips_.back();
  glEnable(GL_SCISSOR_TEST);
  // GL counts scissor rows from the bottom.
  glScissor(static_cast<GLint>(std::floor(r.x)),
            static_cast<GLint>(std::floor(height_ - (r.y + r.height))),
            static_cast<GLsizei>(std::ceil(r.width)), static_cast<GLsizei>(std::ceil(r.height)));
}

void UiPass::flush() {
  if (vertices_.empty() || current_ == nullptr) {
    vertices_.clear();
    return;
  }
  program_.use();
  current_->bind(0);
  buffer_.draw_triangles(vertices_.data(), vertices_.size());
  vertices_.clear();
}

void UiPass::end() {
  // Flushed first, while blending and the last clip still apply to the gathered quads.
  flush();
  // Forgets the texture, which may be gone by the next frame.
  current_ = nullptr;
  clips_.clear();
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace hs::desktop
