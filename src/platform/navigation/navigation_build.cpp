// Building the navigation mesh: gather the ground and still colliders, voxelise them tile
// by tile on every hardware thread with Recast, and hand the tiles to Detour.
//
// Sections: gathering geometry · one tile · the whole mesh
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <thread>

#include "platform/core/log.h"
#include "platform/navigation/mesh_cache.h"
#include "platform/navigation/navigation_system.h"

namespace hs {

// Gathering geometry · the world's key ----------------------------------------------------------
namespace {

// The shared pointer keeps the height data alive while the worker threads read it. The origin is
// the world position of height sample (0, 0).
struct TerrainPart {
  std::shared_ptr<const TerrainData> data;
  Vec3 origin;
};

// World-space triangles of the still colliders; each collider keeps its box, so a tile
// only looks at what overlaps it.
struct Geometry {
  // Terrains stay as height fields here; terrain_triangles cuts out just the cells that a tile
  // needs.
  std::vector<TerrainPart> terrains;
  std::vector<float> verts;
  // Three indices per triangle, already shifted to point into the shared verts, where each vertex
  // takes three floats.
  std::vector<int> tris;
  struct Part {
    Vec3 lo, hi;
    // Both count triangles, not indices: a part with first 12 and count 4 owns tris[36] up to, not
    // including, tris[48].
    int first, count;  // triangles
    bool solid;        // a closed convex shape: filled, not just its surface
  };
  std::vector<Part> parts;
  // The box starts inside out, so the first point given to grow sets both corners.
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  void grow(Vec3 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  bool empty() const { return terrains.empty() && parts.empty(); }
};

// Things that move (bodies, characters, agents) and triggers are not ground.
bool is_still(const Collider& c, std::uint32_t layers) {
  if (c.is_trigger() || !c.is_active_and_enabled()) return false;
  // The range is tested first, so layer_bit is asked only about layers that exist.
  const int layer = c.layer();
  if (layer < 0 || layer >= physics::kLayerCount || !(layers & physics::layer_bit(layer)))
    return false;
  // Terrain is gathered from its Terrain components in gather; taking its collider too would put
  // the same ground in twice.
  if (dynamic_cast<const TerrainCollider*>(&c) || dynamic_cast<const CharacterBody*>(&c))
    return false;
  // A collider moves with whatever carries it, so the whole chain of parents is searched. A
  // disabled Rigidbody does not count as moving, but an agent or character body rules the collider
  // out whether enabled or not.
  for (const SceneObject* o = &c.object(); o; o = o->parent_object()) {
    for (auto* b : o->get_components<Rigidbody>())
      if (b->enabled()) return false;
    if (o->get_component<NavMeshAgent>() || o->get_component<CharacterBody>()) return false;
  }
  return true;
}

// One part of triangles (indices relative to `base`), with its box.
void add_part(Geometry& g, int base, std::vector<int>::const_iterator first,
              std::vector<int>::const_iterator last, bool solid) {
  // The start is read from the present end of g.tris, so the part must be made before the loop
  // below appends to it.
  Geometry::Part part{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f},
                      static_cast<int>(g.tris.size() / 3),
                      static_cast<int>((last - first) / 3), solid};
  for (auto i = first; i != last; ++i) {
    // With base 8 and index 2 this is vertex 10, whose floats begin at 30.
    const int at = 3 * (base + *i);
    const Vec3 p{g.verts[static_cast<size_t>(at)], g.verts[static_cast<size_t>(at + 1)],
                 g.verts[static_cast<size_t>(at + 2)]};
    part.lo = {std::min(part.lo.x, p.x), std::min(part.lo.y, p.y), std::min(part.lo.z, p.z)};
    part.hi = {std::max(part.hi.x, p.x), std::max(part.hi.y, p.y), std::max(part.hi.z, p.z)};
    g.tris.push_back(base + *i);
  }
  g.parts.push_back(part);
}

// A mesh collider can spread over the whole level (all the trunks of a forest): its
// triangles go into parts by the square they lie in, so a tile looks only at its own.
void add_mesh_parts(Geometry& g, int base, const std::vector<int>& idx) {
  constexpr float kSquare = 32;
  // An ordered map gives the parts the same order for the same mesh. world_key hashes parts and
  // triangles in order, so an unordered container could give an unchanged world a new key.
  std::map<std::pair<int, int>, std::vector<int>> squares;
  // The bound drops an incomplete triangle at the end of the list.
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    float x = 0, z = 0;
    for (size_t k = 0; k < 3; ++k) {
      x += g.verts[3 * static_cast<size_t>(base + idx[t + k])];
      z += g.verts[3 * static_cast<size_t>(base + idx[t + k]) + 2];
    }
    // The square is chosen by the triangle's centre, x / 3 and z / 3 being the averages. Floor
    // matters below zero: a centre at x = -10 gives -0.31 and so square -1, where a plain cast
    // would give 0 and join the squares on both sides of the axis. A triangle that sticks out of
    // its square is not lost, because add_part measures the box from the vertices.
    auto& square = squares[{static_cast<int>(std::floor(z / 3 / kSquare)),
                            static_cast<int>(std::floor(x / 3 / kSquare))}];
    square.insert(square.end(), idx.begin() + static_cast<std::ptrdiff_t>(t),
                  idx.begin() + static_cast<std::ptrdiff_t>(t + 3));
  }
  // Mesh triangles need not enclose a volume, so they are marked as surface only and fill_solid
  // does not handle them.
  for (const auto& [key, tris] : squares) add_part(g, base, tris.begin(), tris.end(), false);
}

Geometry gather(Engine& engine, std::uint32_t layers) {
  Geometry g;
  for (Terrain* t : engine.find_components<Terrain>()) {
    // A terrain needs at least two samples a side to have one cell.
    if (!t->enabled() || t->data().resolution < 2) continue;
    g.terrains.push_back({t->shared_data(), t->origin()});
    const Bounds b = t->bounds();
    g.grow(b.min());
    g.grow(b.max());
  }
  std::vector<Vec3> v;
  std::vector<int> idx;
  for (Collider* c : engine.find_components<Collider>()) {
    if (!is_still(*c, layers)) continue;
    v.clear();
    idx.clear();
    c->append_triangles(v, idx);
    if (idx.empty()) continue;
    // Taken before this collider's vertices are appended, since its own indices count from zero.
    const int base = static_cast<int>(g.verts.size() / 3);
    for (Vec3 p : v) {
      g.verts.insert(g.verts.end(), {p.x, p.y, p.z});
      g.grow(p);
    }
    // Mesh colliders are split by square and drawn as surfaces; the other kinds that pass is_still
    // are taken as closed convex shapes and filled.
    if (dynamic_cast<const MeshCollider*>(c) != nullptr) {
      add_mesh_parts(g, base, idx);
      continue;
    }
    add_part(g, base, idx.begin(), idx.end(), true);
  }
  return g;
}

// Everything the mesh is made from, so that a world built before is known again: the
// ground, the colliders in gathering order, the settings that shape the voxels (not the
// thread count, which never changes the result) and Detour's data version.
std::uint64_t world_key(const Geometry& g, const navigation::BuildSettings& s) {
  navigation::Fnv64 h;
  h.add_value(DT_NAVMESH_VERSION);
  for (float v : {s.cell_size, s.cell_height, s.agent_height, s.agent_radius, s.agent_max_climb,
                  s.agent_max_slope, s.region_min_size, s.edge_max_length, s.edge_max_error,
                  s.detail_sample_distance, s.detail_max_error})
    h.add_value(v);
  h.add_value(s.tile_size);
  h.add_value(s.layers);
  for (const TerrainPart& t : g.terrains) {
    h.add_value(t.origin);
    h.add_value(t.data->resolution);
    h.add_value(t.data->size);
    h.add(t.data->heights.data(), t.data->heights.size() * sizeof(float));
  }
  h.add(g.verts.data(), g.verts.size() * sizeof(float));
  h.add(g.tris.data(), g.tris.size() * sizeof(int));
  for (const Geometry::Part& p : g.parts) {
    h.add_value(p.lo);
    h.add_value(p.hi);
    h.add_value(p.first);
    h.add_value(p.count);
    h.add_value(p.solid);
  }
  return h.value();
}

// One tile -------------------------------------------------------------------------------------
struct TileResult {
  // Memory from Detour's allocator, or null for a tile without a mesh. Whoever holds it must
  // either hand it to a dtNavMesh or release it with dtFree.
  unsigned char* data = nullptr;
  int size = 0;
};

// Terrain cells under the tile's box, as triangles split like the terrain collider's.
void terrain_triangles(const TerrainPart& t, const float* bmin, const float* bmax,
                       std::vector<float>& verts, std::vector<int>& tris) {
  const TerrainData& d = *t.data;
  const float cx = d.cell_x(), cz = d.cell_z();
  const int n = d.resolution;
  // Floor at the low side and ceil at the high side keep cells that the box covers only in part.
  // With cells of 2 and a box from 5 to 9 the samples run from 2 to 5, covering 4 to 10. The clamp
  // holds them inside the grid.
  const int x0 = std::clamp(static_cast<int>(std::floor((bmin[0] - t.origin.x) / cx)), 0, n - 1);
  const int x1 = std::clamp(static_cast<int>(std::ceil((bmax[0] - t.origin.x) / cx)), 0, n - 1);
  const int z0 = std::clamp(static_cast<int>(std::floor((bmin[2] - t.origin.z) / cz)), 0, n - 1);
  const int z1 = std::clamp(static_cast<int>(std::ceil((bmax[2] - t.origin.z) / cz)), 0, n - 1);
  // A box beside the terrain clamps both ends to the same edge, which leaves no cells.
  if (x1 <= x0 || z1 <= z0) return;
  const int w = x1 - x0 + 1;
  const int base = static_cast<int>(verts.size() / 3);
  for (int iz = z0; iz <= z1; ++iz)
    for (int ix = x0; ix <= x1; ++ix)
      verts.insert(verts.end(),
                   {t.origin.x + ix * cx, t.origin.y + d.sample(ix, iz), t.origin.z + iz * cz});
  for (int iz = 0; iz < z1 - z0; ++iz)
    for (int ix = 0; ix < x1 - x0; ++ix) {
      // Corners a and b lie along x, and c and e are the same two one row further in z. With base
      // 0, w = 4, iz = 1 and ix = 2 they are 6, 7, 10 and 11. This winding makes the normals point
      // up, which Recast needs to see the ground as walkable.
      const int a = base + iz * w + ix, b = a + 1, c = a + w, e = c + 1;
      tris.insert(tris.end(), {a, c, b, b, c, e});
    }
}

// Recast voxelises surfaces: ground inside a rock would stay walkable under the rock's top.
// A convex collider is filled instead, column by column, from where a vertical line enters
// it to where it leaves; the top is walkable when the face there is.
struct ColumnHit {
  // An inside-out range means that no triangle has been hit yet.
  float lo = 1e30f, hi = -1e30f;
  bool walkable_top = false;
};

// Looks at the triangle from above and finds the weights u, v and 1 - u - v of its corners at (x,
// z). The point is inside when none is negative, and the same weights then give the height y. ny
// is the upright part of the unit normal, the cosine of the slope: 1 for flat, about 0.707 at 45
// degrees.
bool vertical_hit(const float* a, const float* b, const float* c, float x, float z, float& y,
                  float& ny) {
  const float d = (b[2] - c[2]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[2] - c[2]);
  if (std::fabs(d) < 1e-12f) return false;  // seen edge-on from above
  const float u = ((b[2] - c[2]) * (x - c[0]) + (c[0] - b[0]) * (z - c[2])) / d;
  const float v = ((c[2] - a[2]) * (x - c[0]) + (a[0] - c[0]) * (z - c[2])) / d;
  // Points on an edge count as inside, so a line through a shared edge may hit both triangles; the
  // caller keeps only the lowest and highest hit, so that does no harm.
  if (u < 0 || v < 0 || u + v > 1) return false;
  y = u * a[1] + v * b[1] + (1 - u - v) * c[1];
  const float e0[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]},
              e1[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  float n[3];
  rcVcross(n, e0, e1);
  const float len = std::sqrt(rcVdot(n, n));
  // The absolute value makes the winding of the collider's triangles irrelevant. A triangle
  // without area gives 0, the steepest slope.
  ny = len > 0 ? std::fabs(n[1]) / len : 0;
  return true;
}

// Tests each column under the part's box against all of the part's triangles, so the cost is
// columns times triangles. This suits the small shapes that add_part marks solid.
void fill_solid(rcContext& ctx, rcHeightfield& hf, const Geometry& g, const Geometry::Part& p,
                float walkable_cos, int merge) {
  const int x0 = std::max(0, static_cast<int>((p.lo.x - hf.bmin[0]) / hf.cs));
  const int x1 = std::min(hf.width - 1, static_cast<int>((p.hi.x - hf.bmin[0]) / hf.cs));
  const int z0 = std::max(0, static_cast<int>((p.lo.z - hf.bmin[2]) / hf.cs));
  const int z1 = std::min(hf.height - 1, static_cast<int>((p.hi.z - hf.bmin[2]) / hf.cs));
  for (int cz = z0; cz <= z1; ++cz)
    for (int cx = x0; cx <= x1; ++cx) {
      // Columns are sampled at the cell's centre: with bmin 10, cells of 0.5 and cx = 3, x is
      // 11.75.
      const float x = hf.bmin[0] + (static_cast<float>(cx) + 0.5f) * hf.cs;
      const float z = hf.bmin[2] + (static_cast<float>(cz) + 0.5f) * hf.cs;
      ColumnHit col;
      for (int t = p.first; t < p.first + p.count; ++t) {
        const int* tri = &g.tris[static_cast<size_t>(3 * t)];
        float y, ny;
        if (!vertical_hit(&g.verts[3 * static_cast<size_t>(tri[0])],
                          &g.verts[3 * static_cast<size_t>(tri[1])],
                          &g.verts[3 * static_cast<size_t>(tri[2])], x, z, y, ny))
          continue;
        col.lo = std::min(col.lo, y);
        // Only the highest face decides whether the top can be walked on; the underside of a box
        // is just as flat but must not count.
        if (y > col.hi) {
          col.hi = y;
          col.walkable_top = ny >= walkable_cos;
        }
      }
      // Still inside out: the line through this cell's centre misses the shape.
      if (col.hi < col.lo) continue;
      const float top = static_cast<float>(RC_SPAN_MAX_HEIGHT);
      // Turns a height into a voxel layer. The clamp comes before the cast, as a negative or too
      // large value would not fit an unsigned short. With a floor at 0 and layers of 0.2, a height
      // of 1.5 lands in layer 7.
      const auto cell = [&](float y) {
        return static_cast<unsigned short>(rcClamp((y - hf.bmin[1]) / hf.ch, 0.0f, top));
      };
      // A shape thinner than one layer still gets a span one layer high.
      const unsigned short lo = cell(col.lo), hi = std::max<unsigned short>(cell(col.hi), lo + 1);
      // When this span joins another and their tops differ by no more than merge layers, Recast
      // lets the walkable area win.
      rcAddSpan(&ctx, hf, cx, cz, lo, hi, col.walkable_top ? RC_WALKABLE_AREA : RC_NULL_AREA,
                merge);
    }
}

// Turns the settings into voxel units once, then builds any number of tiles one after another. The
// context and scratch lists are changed by each build, so every thread needs its own builder. The
// geometry and settings are held by reference and must outlive it.
class TileBuilder {
 public:
  TileBuilder(const Geometry& g, const navigation::BuildSettings& s, const float* origin, float top,
              float bottom)
      : g_(g), s_(s) {
    cfg_.cs = s.cell_size;
    cfg_.ch = s.cell_height;
    cfg_.walkableSlopeAngle = s.agent_max_slope;
    // Height and radius round up and climb rounds down, so rounding does not let an agent through
    // where it would not fit. With layers of 0.3, a height of 2 becomes 7 and a climb of 0.4
    // becomes 1.
    cfg_.walkableHeight = static_cast<int>(std::ceil(s.agent_height / s.cell_height));
    cfg_.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / s.cell_height));
    cfg_.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / s.cell_size));
    cfg_.maxEdgeLen = static_cast<int>(s.edge_max_length / s.cell_size);
    cfg_.maxSimplificationError = s.edge_max_error;
    // The setting is the side of a square in cells, the field its area: 8 becomes 64.
    cfg_.minRegionArea = static_cast<int>(s.region_min_size * s.region_min_size);
    cfg_.mergeRegionArea = 400;
    // Six is the most corners Detour accepts in a polygon.
    cfg_.maxVertsPerPoly = 6;
    cfg_.tileSize = s.tile_size;
    // Each tile is voxelised with a margin of its neighbours' ground, so that erosion and the
    // field's outer edge do not open gaps along the seams. A radius of 2 cells gives a border of
    // 5, and a tile of 64 then needs a field 74 wide.
    cfg_.borderSize = cfg_.walkableRadius + 3;
    cfg_.width = cfg_.height = s.tile_size + cfg_.borderSize * 2;
    cfg_.detailSampleDist = s.cell_size * s.detail_sample_distance;
    cfg_.detailSampleMaxError = s.cell_height * s.detail_max_error;
    std::memcpy(origin_, origin, sizeof(origin_));
    top_ = top;
    bottom_ = bottom;
  }

  // Runs Recast's steps, each feeding the next. A failed step and a tile without walkable ground
  // both return an empty result, so the caller cannot tell them apart. The owning pointers free
  // the intermediate data on every way out.
  TileResult build(int tx, int tz) {
    rcConfig cfg = cfg_;
    const float tile = static_cast<float>(s_.tile_size) * s_.cell_size;
    const float border = static_cast<float>(cfg.borderSize) * s_.cell_size;
    // With 64 cells of 0.3 a tile is 19.2 wide, so tile 2 starts 38.4 from the origin.
    const float tmin[3] = {origin_[0] + tx * tile, bottom_, origin_[2] + tz * tile};
    const float tmax[3] = {tmin[0] + tile, top_, tmin[2] + tile};
    cfg.bmin[0] = tmin[0] - border;
    cfg.bmin[1] = bottom_;
    cfg.bmin[2] = tmin[2] - border;
    cfg.bmax[0] = tmax[0] + border;
    cfg.bmax[1] = top_;
    cfg.bmax[2] = tmax[2] + border;

    std::unique_ptr<rcHeightfield, FreeWith<rcFreeHeightField>> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx_, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
      return {};
    if (!rasterize(cfg, *solid)) return {};
    // This filter must come before the ledge filter, because it can make spans walkable again that
    // the ledge filter has ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx_, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx_, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeWith<rcFreeCompactHeightfield>> chf(
        rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
      return {};
    // The compact field replaces the voxels from here on; freeing them early lowers the peak
    // memory, which counts once per thread.
    solid.reset();
    // Shrinks the ground by the agent's radius, so a path for the agent's centre keeps its body
    // clear of walls. It has to happen before the regions are formed from what is left.
    if (!rcErodeWalkableArea(&ctx_, cfg.walkableRadius, *chf)) return {};
    // Layer regions: nearly as good as watershed regions for open ground, at a fraction
    // of the cost, and free of the long slivers that monotone regions make.
    if (!rcBuildLayerRegions(&ctx_, *chf, cfg.borderSize, cfg.minRegionArea)) return {};

    std::unique_ptr<rcContourSet, FreeWith<rcFreeContourSet>> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx_, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
      return {};
    if (cset->nconts == 0) return {};
    std::unique_ptr<rcPolyMesh, FreeWith<rcFreePolyMesh>> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx_, *cset, cfg.maxVertsPerPoly, *pmesh)) return {};
    std::unique_ptr<rcPolyMeshDetail, FreeWith<rcFreePolyMeshDetail>> dmesh(
        rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx_, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh))
      return {};
    if (pmesh->npolys == 0) return {};
    return pack(*pmesh, *dmesh, tx, tz);
  }

 private:
  // Height is not compared, since each tile spans the full height of the world. The box includes
  // the border, so a part just outside the tile still shapes its edge.
  bool overlaps(const Geometry::Part& p, const rcConfig& cfg) const {
    return p.hi.x >= cfg.bmin[0] && p.lo.x <= cfg.bmax[0] && p.hi.z >= cfg.bmin[2] &&
           p.lo.z <= cfg.bmax[2];
  }

  // Draws in two passes because the triangles index different vertex lists: terrain uses verts_,
  // colliders use g_.verts. tris_ is therefore emptied between them.
  bool rasterize(const rcConfig& cfg, rcHeightfield& solid) {
    verts_.clear();
    tris_.clear();
    for (const TerrainPart& t : g_.terrains)
      terrain_triangles(t, cfg.bmin, cfg.bmax, verts_, tris_);
    if (!rasterize_set(verts_, tris_, cfg, solid)) return false;
    tris_.clear();
    const float walkable_cos = std::cos(cfg.walkableSlopeAngle / 180.0f * RC_PI);
    for (const Geometry::Part& p : g_.parts) {
      if (!overlaps(p, cfg)) continue;
      if (p.solid)
        fill_solid(ctx_, solid, g_, p, walkable_cos, cfg.walkableClimb);
      else
        tris_.insert(tris_.end(), g_.tris.begin() + 3 * p.first,
                     g_.tris.begin() + 3 * (p.first + p.count));
    }
    return rasterize_set(g_.verts, tris_, cfg, solid);
  }

  bool rasterize_set(const std::vector<float>& verts, const std::vector<int>& tris,
                     const rcConfig& cfg, rcHeightfield& solid) {
    const int nt = static_cast<int>(tris.size() / 3);
    // Having nothing to draw is a success; otherwise a tile of terrain without mesh colliders
    // would be thrown away.
    if (nt == 0) return true;
    // Recast sets only the walkable entries, so the marks of the previous set must be wiped to 0,
    // its null area.
    areas_.assign(static_cast<size_t>(nt), 0);
    const int nv = static_cast<int>(verts.size() / 3);
    rcMarkWalkableTriangles(&ctx_, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt,
                            areas_.data());
    return rcRasterizeTriangles(&ctx_, verts.data(), nv, tris.data(), areas_.data(), nt, solid,
                                cfg.walkableClimb);
  }

  TileResult pack(rcPolyMesh& pmesh, const rcPolyMeshDetail& dmesh, int tx, int tz) {
    // Detour's default filter passes over polygons whose flags are 0, so walkable ones need at
    // least one bit.
    std::vector<unsigned short> flags(static_cast<size_t>(pmesh.npolys), 0);
    for (int i = 0; i < pmesh.npolys; ++i)
      if (pmesh.areas[i] == RC_WALKABLE_AREA) flags[static_cast<size_t>(i)] = 1;
    dtNavMeshCreateParams p{};
    p.verts = pmesh.verts;
    p.vertCount = pmesh.nverts;
    p.polys = pmesh.polys;
    p.polyAreas = pmesh.areas;
    p.polyFlags = flags.data();
    p.polyCount = pmesh.npolys;
    p.nvp = pmesh.nvp;
    p.detailMeshes = dmesh.meshes;
    p.detailVerts = dmesh.verts;
    p.detailVertsCount = dmesh.nverts;
    p.detailTris = dmesh.tris;
    p.detailTriCount = dmesh.ntris;
    // These three are in world units, unlike the voxel counts in cfg_.
    p.walkableHeight = s_.agent_height;
    p.walkableRadius = s_.agent_radius;
    p.walkableClimb = s_.agent_max_climb;
    p.tileX = tx;
    // Detour calls its second grid axis y; here it runs along z.
    p.tileY = tz;
    rcVcopy(p.bmin, pmesh.bmin);
    rcVcopy(p.bmax, pmesh.bmax);
    p.cs = cfg_.cs;
    p.ch = cfg_.ch;
    p.buildBvTree = true;
    TileResult r;
    // Detour copies everything into one new block, so the flags and both meshes may go once this
    // returns.
    if (!dtCreateNavMeshData(&p, &r.data, &r.size)) return {};
    return r;
  }

  const Geometry& g_;
  const navigation::BuildSettings& s_;
  rcConfig cfg_{};
  // False turns off Recast's logging and timers.
  rcContext ctx_{false};
  float origin_[3]{};
  float top_ = 0, bottom_ = 0;
  // Scratch lists, kept as members so that their memory is reused from tile to tile.
  std::vector<float> verts_;
  std::vector<int> tris_;
  std::vector<unsigned char> areas_;
};

// The fewest bits that can number count things: 1 needs 0, 5 needs 3, 64 needs 6.
int bits_for(int count) {
  int bits = 0;
  while ((1 << bits) < count) ++bits;
  return bits;
}

// Tiles are independent: build them on every thread; the caller adds them in order.
std::vector<TileResult> build_tiles(const Geometry& g, const navigation::BuildSettings& s,
                                    const float* origin, int tiles_x, int tiles_z) {
  // Sized before the threads start, so each writes to its own elements and no lock is needed.
  std::vector<TileResult> results(static_cast<size_t>(tiles_x * tiles_z));
  std::atomic<int> next{0};
  // The extra unit below keeps the lowest surface off the floor of the voxel field, and the
  // agent's height is added above the highest point.
  const float top = g.hi.y + s.agent_height, bottom = g.lo.y - 1.0f;
  auto work = [&] {
    TileBuilder builder(g, s, origin, top, bottom);
    // Each thread takes the next free number, so slow tiles do not hold up the others. Tiles are
    // numbered row by row: with 5 across, number 13 is tx 3, tz 2.
    for (int i = next++; i < tiles_x * tiles_z; i = next++)
      results[static_cast<size_t>(i)] = builder.build(i % tiles_x, i / tiles_x);
  };
  // hardware_concurrency may return 0 when the count is unknown.
  const int hw = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int threads = std::clamp(s.threads > 0 ? s.threads : hw, 1, tiles_x * tiles_z);
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works too.
  for (int i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  // The workers refer to locals of this function, so all must end before it returns.
  for (auto& t : pool) t.join();
  return results;
}

// Copies in Detour's own allocation, which the mesh frees with its tiles.
std::vector<TileResult> to_results(const navigation::TileBlobs& tiles) {
  std::vector<TileResult> results(tiles.size());
  for (size_t i = 0; i < tiles.size(); ++i) {
    // An empty blob is a tile without a mesh. Its null result stays in the list, so that positions
    // still match the grid.
    if (tiles[i].empty()) continue;
    const int size = static_cast<int>(tiles[i].size());
    auto* data = static_cast<unsigned char*>(dtAlloc(tiles[i].size(), DT_ALLOC_PERM));
    std::memcpy(data, tiles[i].data(), tiles[i].size());
    results[i] = {data, size};
  }
  return results;
}

// The tiles of a world built before, or none. A kept mesh whose tile count does not fit
// the world's grid is not this world's, whatever its key says.
std::vector<TileResult> kept_tiles(std::uint64_t key, const navigation::BuildSettings& s,
                                   int tile_count, navigation::MeshSource& source) {
  using navigation::MeshSource;
  // Memory is tried before the store. source is set only when tiles are really found, and
  // otherwise keeps the caller's value.
  if (s.keep_in_memory) {
    if (const navigation::TileBlobs* tiles = navigation::remembered_tiles(key);
        tiles && static_cast<int>(tiles->size()) == tile_count) {
      source = MeshSource::memory;
      return to_results(*tiles);
    }
  }
  if (s.store == nullptr) return {};
  std::optional<std::vector<std::uint8_t>> bytes = s.store->load(key);
  // A world that was not stored before is no cause for a warning; stored bytes that cannot be used
  // are.
  if (!bytes) return {};
  std::string why;
  std::optional<navigation::TileBlobs> tiles = navigation::decode_tiles(key, *bytes, why);
  if (tiles && static_cast<int>(tiles->size()) != tile_count) {
    tiles.reset();
    why = "its tiles do not fit this world";
  }
  if (!tiles) {
    log_warning("navigation: the kept mesh " + navigation::key_text(key) + " is unusable (" + why +
                "); building it again");
    return {};
  }
  source = MeshSource::store;
  return to_results(*tiles);
}

// Keeps a mesh for the next build of this world: in memory, and in the store when it was
// built here.
void keep_tiles(std::uint64_t key, const navigation::BuildSettings& s,
                const std::vector<TileResult>& results, bool to_store) {
  // Leaves before copying any tile when there is nowhere to put it.
  if (!s.keep_in_memory && (s.store == nullptr || !to_store)) return;
  navigation::TileBlobs tiles(results.size());
  for (size_t i = 0; i < results.size(); ++i)
    if (results[i].data) tiles[i].assign(results[i].data, results[i].data + results[i].size);
  if (to_store && s.store != nullptr) s.store->save(key, navigation::encode_tiles(key, tiles));
  if (s.keep_in_memory) navigation::remember_tiles(key, tiles);
}

}  // namespace

// The whole mesh ---------------------------------------------------------------------------------
namespace navigation {

BuildReport build_for_scene(Engine& engine, const BuildSettings& in) {
  const auto started = std::chrono::steady_clock::now();
  BuildSettings s = in;
  // The lower limits keep the divisions by cell size away from zero. They are applied to a copy
  // before the key is made, so a cell size of 0.01 and one of 0.05 share a key.
  s.cell_size = std::max(s.cell_size, 0.05f);
  s.cell_height = std::max(s.cell_height, 0.01f);
  s.tile_size = std::clamp(s.tile_size, 16, 256);
  BuildReport report;
  NavigationSystem& system = install(engine);
  const Geometry g = gather(engine, s.layers);
  // An empty world clears the mesh, whereas the error returns further down leave without calling
  // set_mesh.
  if (g.empty()) {
    log_warning("navigation: nothing to build a mesh from (no terrain, no still colliders)");
    system.clear();
    return report;
  }
  const float origin[3] = {g.lo.x, g.lo.y, g.lo.z};
  int gw = 0, gh = 0;
  const float hi[3] = {g.hi.x, g.hi.y, g.hi.z};
  rcCalcGridSize(origin, hi, s.cell_size, &gw, &gh);
  // Rounds up, so a rest of cells gets its own tile: 130 cells in tiles of 64 make 3.
  const int tiles_x = (gw + s.tile_size - 1) / s.tile_size,
            tiles_z = (gh + s.tile_size - 1) / s.tile_size;
  const int tile_bits = bits_for(tiles_x * tiles_z);
  // Detour packs tile and polygon numbers into 22 bits of a reference.
  if (tile_bits > 14) {
    log_error("navigation: the level is too large for its cell size; use larger cells or tiles");
    return report;
  }

  report.key = world_key(g, s);
  std::vector<TileResult> results = kept_tiles(report.key, s, tiles_x * tiles_z, report.source);
  // Kept tiles come with one entry per grid place, even for blank ones, so an empty list means
  // that none were kept.
  if (results.empty()) {
    results = build_tiles(g, s, origin, tiles_x, tiles_z);
    // The copy must be made before the tiles are added below, because Detour then takes over their
    // memory and writes its links into it.
    keep_tiles(report.key, s, results, true);
  } else if (report.source == MeshSource::store) {
    // Tiles read from the store are remembered in memory but not written back to it.
    keep_tiles(report.key, s, results, false);
  }

  dtNavMesh* mesh = dtAllocNavMesh();
  dtNavMeshParams params{};
  rcVcopy(params.orig, origin);
  // The width without the border, since the finished tiles lie edge to edge.
  params.tileWidth = params.tileHeight = static_cast<float>(s.tile_size) * s.cell_size;
  params.maxTiles = tiles_x * tiles_z;
  // Polygons get the bits that the tiles leave over: 100 tiles take 7, leaving 15, or 32768
  // polygons a tile. At the limit of 14 tile bits, 256 remain.
  params.maxPolys = 1 << (22 - tile_bits);
  if (!mesh || dtStatusFailed(mesh->init(&params))) {
    dtFreeNavMesh(mesh);
    // No tile has been added yet, so all of them still belong to this function.
    for (auto& r : results) dtFree(r.data);
    log_error("navigation: could not set up the mesh");
    return report;
  }
  for (auto& r : results) {
    if (!r.data) continue;
    const dtMeshHeader* header = reinterpret_cast<const dtMeshHeader*>(r.data);
    if (header->polyCount > params.maxPolys) {
      log_warning("navigation: a tile has more polygons than fit; use smaller tiles");
      dtFree(r.data);
      continue;
    }
    // With DT_TILE_FREE_DATA the mesh owns the memory once the call succeeds; after a failure it
    // must be freed here. The header read below stays valid because the mesh keeps the same block.
    if (dtStatusFailed(mesh->addTile(r.data, r.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(r.data);
      continue;
    }
    report.polygons += header->polyCount;
    ++report.tiles;
  }
  // Passes on the limited settings that the mesh was built with, not the caller's. The mesh is set
  // even when no tile was added, and ok is then false.
  system.set_mesh(mesh, s);
  report.ok = report.tiles > 0;
  report.bounds = Bounds::from_min_max(g.lo, g.hi);
  report.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  log_info("navigation: " + std::to_string(report.tiles) + " tiles, " +
           std::to_string(report.polygons) + " polygons in " +
           std::to_string(static_cast<int>(report.seconds * 1000)) + " ms" +
           (report.source == MeshSource::built    ? ""
            : report.source == MeshSource::memory ? " (kept from this run)"
                                                  : " (kept on disk)"));
  if (!report.ok) log_warning("navigation: the mesh has no walkable area");
  return report;
}

}  // namespace navigation
}  // namespace hs
