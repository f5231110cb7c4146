#pragma once
// The 2D pass for the UI: coloured and textured quads in pixel space (origin at the top
// left), with the fill modes of progress bars and radial timers, rotation about the
// centre, and rectangular clipping. Quads are batched per texture and flushed in order,
// so later quads always draw over earlier ones.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/desktop/gl_math.h"
#include "app/desktop/gl_program.h"
#include "app/desktop/rect.h"
#include "app/desktop/stream_buffer.h"
#include "app/desktop/texture.h"
#include "platform/ui/ui.h"

namespace hs::desktop {

// An amount of 1 (or more) draws the whole quad. Horizontal: origin 0 fills from the left, 1 from
// the right. Vertical: 0 from the bottom, 1 from the top. Radial: 0 starts at the bottom, 1 right,
// 2 top, 3 left.
struct Fill {
  FillMethod method = FillMethod::horizontal;
  float amount = 1.0f;
  int origin = 0;
  bool clockwise = true;
};

struct QuadStyle {
  Color colour = Color::white();
  const Texture* texture = nullptr;  // solid colour when null
  UvRect uv;
  Fill fill;
  float rotation_degrees = 0;  // counter-clockwise on screen, about the rect centre
};

// A glyph or other sub-rectangle of one texture, already placed in pixel space.
struct TexturedQuad {
  Rect rect;
  UvRect uv;
};

class UiPass {
 public:
  static std::unique_ptr<UiPass> create(std::string& error);
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  // Starts a frame of UI over a `width` x `height` pixel viewport.
  void begin(int width, int height);
  void draw_quad(const Rect& rect, const QuadStyle& style);
  // Many quads of one texture in one batch (text).
  void draw_quads(std::span<const TexturedQuad> quads, const Texture& texture, Color colour);
  // Nested clips intersect; everything drawn is cut to the innermost.
  void push_clip(const Rect& rect);
  void pop_clip();
  // Draws what is batched and restores the GL state the 3D pass expects.
  void end();

 private:
  struct UiVertex {
    float x, y, u, v, local_x, local_y;
    Color colour;
    Vec4 fill;  // method + 1 (0: whole quad), amount, origin, clockwise
  };

  explicit UiPass(ShaderProgram program);
  void use_texture(const Texture* texture);
  void push_vertex(float x, float y, float u, float v, float lx, float ly, Color colour, Vec4 fill);
  void flush();
  void apply_clip();

  ShaderProgram program_;
  StreamVertexArray buffer_;
  Texture white_;
  const Texture* current_ = nullptr;
  std::vector<UiVertex> vertices_;
  std::vector<Rect> clips_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace hs::desktop
