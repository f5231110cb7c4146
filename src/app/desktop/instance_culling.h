#pragma once
// Choosing what the camera sees of many copies of a model: copies sorted into square cells
// once, then every frame whole cells tested against the view frustum and the draw
// distance, the copies of the cells that pass tested one by one, and each seen copy given
// its level of detail by the share of the screen it covers (so a zoomed scope shows the
// full model far out). Pure CPU work, no GL, so it is tested and measured on its own.
#include <cstdint>
#include <vector>

#include "app/desktop/gl_math.h"
#include "platform/render/mesh_instances.h"

namespace hs::desktop {

// The six planes of a view frustum, pointing inwards (a, b, c, d: a*x + b*y + c*z + d >= 0
// inside).
struct Frustum {
  Vec4 planes[6];
  static Frustum from(const Mat4& view_projection);
  bool sphere_outside(Vec3 centre, float radius) const;
  bool box_outside(Vec3 lo, Vec3 hi) const;
};

// What the shader reads per copy: position and scale, then the cosine and sine of its turn.
struct InstanceData {
  float x, y, z, scale;
  float cos_yaw, sin_yaw;
};
static_assert(sizeof(InstanceData) == 24);

struct ModelSize {
  float radius = 1;  // of the model at scale 1, about its axis
  float height = 1;
};

class InstanceGrid {
 public:
  static constexpr float kCell = 64;
  void build(const std::vector<MeshInstance>& copies, ModelSize size);

  struct Cell {
    Vec3 lo, hi;
    int first = 0, count = 0;
  };
  const std::vector<Cell>& cells() const { return cells_; }
  const std::vector<InstanceData>& data() const { return data_; }
  // A number in [0, 1) per copy, fixed by its place in the scene's list: lower quality
  // levels keep the copies below their share, so thinning never makes copies jump about.
  const std::vector<float>& rank() const { return rank_; }
  ModelSize size() const { return size_; }

 private:
  std::vector<Cell> cells_;
  std::vector<InstanceData> data_;
  std::vector<float> rank_;
  ModelSize size_;
};

struct CullView {
  Frustum frustum;
  Vec3 eye;
  float draw_distance = 600;
  // 1 / tan(half the vertical field of view): a copy h metres tall at d metres covers
  // h * screen_scale / (2 d) of the screen's height.
  float screen_scale = 1.7f;
  float full_detail_above = 0.25f;  // share of the screen's height for the full model
  float card_below = 0.04f;         // and below which a card stands in (0: never)
  float keep_share = 1;             // thinning: the share of copies drawn
};

struct LodSelection {
  std::vector<InstanceData> full, reduced, cards;
  void clear() {
    full.clear();
    reduced.clear();
    cards.clear();
  }
  std::size_t total() const { return full.size() + reduced.size() + cards.size(); }
};

// Appends to `out` what `view` sees of `grid`.
void select_instances(const InstanceGrid& grid, const CullView& view, LodSelection& out);

// The copies whose shadow can fall into the square of `radius` metres around `focus`
// (casters up to `reach` metres outside it still throw long shadows in).
void select_casters(const InstanceGrid& grid, Vec3 focus, float radius, float reach,
                    std::vector<InstanceData>& out);

}  // namespace hs::desktop
