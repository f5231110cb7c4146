/*
 * Sorts the copies of one model into square cells once, then picks from them what a camera or a
 * shadow square needs. The build leaves lists that belong together: a cell is a range of indices
 * into the copies, and a copy's rank stands at the copy's own index. Selection drops whole cells
 * by their boxes before it looks at single copies. Both selecting functions append to their
 * output, so the caller empties it first.
 */
#include "app/desktop/instance_culling.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace hs::desktop {
namespace {

// Divides the whole plane by the length of its normal, so that plane_distance gives metres;
// sphere_outside compares that with a radius. A plane with a zero normal comes back unchanged.
Vec4 normalised(Vec4 p) {
  const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
  return len > 0 ? Vec4{p.x / len, p.y / len, p.z / len, p.w / len} : p;
}

float plane_distance(const Vec4& p, Vec3 v) {
  return p.x * v.x + p.y * v.y + p.z * v.z + p.w;
}

// Golden-ratio steps spread ranks evenly: any share keeps copies from every part of the list.
float rank_of(std::size_t index) {
  // Indices 0, 1, 2, 3 give about 0, 0.618, 0.236, 0.854, so a keep_share of 0.5 draws copies 0
  // and 2 of these four.
  const double r = static_cast<double>(index) * 0.6180339887498949;
  return static_cast<float>(r - std::floor(r));
}

}  // namespace

Frustum Frustum::from(const Mat4& m) {
  // Rows of the matrix (Mat4 keeps columns: m.m[column * 4 + row]).
  auto row = [&](int r) { return Vec4{m.m[r], m.m[4 + r], m.m[8 + r], m.m[12 + r]}; };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto add = [](Vec4 a, Vec4 b) { return Vec4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; };
  auto sub = [](Vec4 a, Vec4 b) { return Vec4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; };
  Frustum f;
  // A point is inside when -w <= x <= w in clip space. Row 3 plus row 0, applied to the point, is
  // w + x, so its sign tells the left side; the other planes follow the same way.
  f.planes[0] = normalised(add(r3, r0));  // left
  f.planes[1] = normalised(sub(r3, r0));  // right
  f.planes[2] = normalised(add(r3, r1));  // bottom
  f.planes[3] = normalised(sub(r3, r1));  // top
  f.planes[4] = normalised(add(r3, r2));  // near
  f.planes[5] = normalised(sub(r3, r2));  // far
  return f;
}

bool Frustum::sphere_outside(Vec3 c, float radius) const {
  for (const Vec4& p : planes)
    if (plane_distance(p, c) < -radius) return true;
  return false;
}

// If the corner farthest along a normal is behind that plane, the whole box is. A box beyond an
// edge of the frustum but behind no single plane still passes: it costs work, but nothing visible
// is lost.
bool Frustum::box_outside(Vec3 lo, Vec3 hi) const {
  for (const Vec4& p : planes) {
    // The box corner farthest along the plane's normal.
    const Vec3 v{p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z};
    if (plane_distance(p, v) < 0) return true;
  }
  return false;
}

void InstanceGrid::build(const std::vector<MeshInstance>& copies, ModelSize size) {
  size_ = size;
  cells_.clear();
  data_.clear();
  rank_.clear();
  // Cells in a fixed order (by row, then column), copies in scene order within a cell.
  std::map<std::pair<int, int>, std::vector<std::size_t>> by_cell;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const Vec3 p = copies[i].position;
    // A plain cast would put x = -10 and x = 10 both into cell 0; floor gives -1 and 0.
    by_cell[{static_cast<int>(std::floor(p.z / kCell)), static_cast<int>(std::floor(p.x / kCell))}]
        .push_back(i);
  }
  data_.reserve(copies.size());
  rank_.reserve(copies.size());
  for (const auto& [key, members] : by_cell) {
    Cell cell;
    cell.first = static_cast<int>(data_.size());
    cell.count = static_cast<int>(members.size());
    // Starts inside out, so the first copy sets every bound. The box follows the copies' extent
    // and may reach past the cell's square.
    cell.lo = {1e30f, 1e30f, 1e30f};
    cell.hi = {-1e30f, -1e30f, -1e30f};
    for (std::size_t i : members) {
      const MeshInstance& c = copies[i];
      const float r = size.radius * c.scale, h = size.height * c.scale;
      cell.lo = {std::min(cell.lo.x, c.position.x - r), std::min(cell.lo.y, c.position.y),
                 std::min(cell.lo.z, c.position.z - r)};
      cell.hi = {std::max(cell.hi.x, c.position.x + r), std::max(cell.hi.y, c.position.y + h),
                 std::max(cell.hi.z, c.position.z + r)};
      const float yaw = c.yaw * kDeg2Rad;
      data_.push_back(
          {c.position.x, c.position.y, c.position.z, c.scale, std::cos(yaw), std::sin(yaw)});
      // Ranked by place in the scene's list, not in data_, so the sorting does not change which
      // copies are thinned.
      rank_.push_back(rank_of(i));
    }
    cells_.push_back(cell);
  }
}

void select_instances(const InstanceGrid& grid, const CullView& view, LodSelection& out) {
  const ModelSize size = grid.size();
  const float far2 = view.draw_distance * view.draw_distance;
  const std::vector<InstanceData>& data = grid.data();
  const std::vector<float>& rank = grid.rank();
  for (const InstanceGrid::Cell& cell : grid.cells()) {
    // Nearest point of the cell's box to the eye: the whole cell may be out of reach.
    const Vec3 e = view.eye;
    const float dx = std::max({cell.lo.x - e.x, 0.0f, e.x - cell.hi.x});
    const float dy = std::max({cell.lo.y - e.y, 0.0f, e.y - cell.hi.y});
    const float dz = std::max({cell.lo.z - e.z, 0.0f, e.z - cell.hi.z});
    if (dx * dx + dy * dy + dz * dz > far2) continue;
    if (view.frustum.box_outside(cell.lo, cell.hi)) continue;
    for (int i = cell.first; i < cell.first + cell.count; ++i) {
      if (rank[static_cast<std::size_t>(i)] >= view.keep_share) continue;
      const InstanceData& d = data[static_cast<std::size_t>(i)];
      const float h = size.height * d.scale;
      const Vec3 centre{d.x, d.y + h * 0.5f, d.z};
      const float ox = centre.x - e.x, oy = centre.y - e.y, oz = centre.z - e.z;
      const float dist2 = ox * ox + oy * oy + oz * oz;
      if (dist2 > far2) continue;
      const float bound = std::max(size.radius * d.scale, h * 0.5f);
      if (view.frustum.sphere_outside(centre, bound)) continue;
      // A copy 10 m tall with screen_scale 1.7 covers 0.25 of the height at 34 m, 0.085 at 100 m
      // and 0.028 at 300 m: full, reduced and card at the default thresholds. The floor under
      // dist2 avoids a division by zero when the eye is at the copy's centre.
      const float share = h * view.screen_scale / (2.0f * std::sqrt(std::max(dist2, 1e-4f)));
      if (share >= view.full_detail_above)
        out.full.push_back(d);
      else if (share >= view.card_below)
        out.reduced.push_back(d);
      else
        out.cards.push_back(d);
    }
  }
}

void select_casters(const InstanceGrid& grid, Vec3 focus, float radius, float reach,
                    std::vector<InstanceData>& out) {
  const float r = radius + reach;
  for (const InstanceGrid::Cell& cell : grid.cells()) {
    if (cell.hi.x < focus.x - r || cell.lo.x > focus.x + r || cell.hi.z < focus.z - r ||
        cell.lo.z > focus.z + r)
      continue;
    for (int i = cell.first; i < cell.first + cell.count; ++i) {
      const InstanceData& d = grid.data()[static_cast<std::size_t>(i)];
      if (std::fabs(d.x - focus.x) <= r && std::fabs(d.z - focus.z) <= r) out.push_back(d);
    }
  }
}

}  // namespace hs::desktop
