/*
 * Checks generated meshes by their geometry instead of against stored data. One helper tests
 * indices, normals and winding, another the bounding box, and the basic shapes go through both.
 * The terrain tests build heights with TerrainData, compare the mesh's surface with its height
 * query, then cut the mesh into pieces and compare triangles. A failed ASSERT inside a helper
 * leaves only that helper, so the calling test goes on to its next check.
 */
#include "app/desktop/primitives.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "app/desktop/grid_pieces.h"
#include "platform/core/run_state.h"
#include "platform/physics/physics.h"

namespace {

using namespace hs;
using namespace hs::desktop;

class Primitives : public ::testing::Test {
 protected:
  void SetUp() override { hs::reset_run_state(); }
};

// Indices in range, unit normals, and every triangle wound counter-clockwise as seen
// from the side its normals point to (so back-face culling keeps the outside).
void expect_well_formed(const MeshGeometry& mesh, const char* name) {
  // Needed before the next check, since a size of 0 also divides by three.
  ASSERT_FALSE(mesh.indices.empty()) << name;
  ASSERT_EQ(mesh.indices.size() % 3, 0u) << name;
  // Has to come before the triangle loop, which uses the indices without checking them.
  for (std::uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size()) << name;
  for (const Vertex& v : mesh.vertices) ASSERT_NEAR(v.normal.length(), 1.0f, 1e-4f) << name;
  int checked = 0;
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const Vertex& a = mesh.vertices[mesh.indices[t]];
    const Vertex& b = mesh.vertices[mesh.indices[t + 1]];
    const Vertex& c = mesh.vertices[mesh.indices[t + 2]];
    // The cross product points to the side from which the corners run counter-clockwise: (0,0,0),
    // (1,0,0), (0,1,0) gives (0,0,1), and swapping the last two gives (0,0,-1). Its length is
    // twice the triangle's area.
    const Vec3 face = cross(b.position - a.position, c.position - a.position);
    if (face.length() < 1e-7f) continue;  // pole triangles collapse to lines
    // Only the sign is tested, because on a rounded shape the vertex normals lean away from the
    // flat face's normal.
    ASSERT_GT(dot(face, a.normal + b.normal + c.normal), 0) << name << " triangle " << t / 3;
    ++checked;
  }
  // Fails a mesh whose triangles were all skipped as collapsed.
  EXPECT_GT(checked, 0) << name;
}

void expect_extent(const MeshGeometry& mesh, Vec3 min, Vec3 max, const char* name) {
  // Starts inside out so the first vertex replaces both ends; a mesh without vertices keeps these
  // values and fails below.
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const Vertex& v : mesh.vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
  }
  EXPECT_NEAR(lo.x, min.x, 1e-4f) << name;
  EXPECT_NEAR(lo.y, min.y, 1e-4f) << name;
  EXPECT_NEAR(lo.z, min.z, 1e-4f) << name;
  EXPECT_NEAR(hi.x, max.x, 1e-4f) << name;
  EXPECT_NEAR(hi.y, max.y, 1e-4f) << name;
  EXPECT_NEAR(hi.z, max.z, 1e-4f) << name;
}

TEST_F(Primitives, ShapesAreClosedOutwardAndSized) {
  // The arguments are full sizes, so 2, 1, 4 reaches 1, 0.5 and 2 either side of the origin.
  const MeshGeometry box = make_box({2, 1, 4});
  expect_well_formed(box, "box");
  expect_extent(box, {-1, -0.5f, -2}, {1, 0.5f, 2}, "box");

  const MeshGeometry sphere = make_sphere(0.5f, 16, 12);
  expect_well_formed(sphere, "sphere");
  expect_extent(sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, "sphere");
  // The extent alone would accept a lumpy shape that touches the box, so each vertex must also lie
  // on the radius.
  for (const Vertex& v : sphere.vertices) {
    ASSERT_NEAR(v.position.length(), 0.5f, 1e-4f);
    ASSERT_GT(dot(v.normal, v.position), 0);
  }

  // The height of 2 includes the round ends: y runs from -1 to 1.
  const MeshGeometry capsule = make_capsule(0.5f, 2.0f, 16, 6);
  expect_well_formed(capsule, "capsule");
  expect_extent(capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, "capsule");

  const MeshGeometry quad = make_quad();
  expect_well_formed(quad, "quad");
  expect_extent(quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, "quad");
  // The quad is one-sided and faces -z, so with back-face culling it is seen only from that side.
  EXPECT_EQ(quad.vertices[0].normal, Vec3(0, 0, -1));

  const MeshGeometry cylinder = make_cylinder(0.5f, 2.0f, 16);
  expect_well_formed(cylinder, "cylinder");
  expect_extent(cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, "cylinder");
}

TEST_F(Primitives, GridFollowsTheHeightFunctionAndItsSlope) {
  // A plane rising 0.5 m per metre along x: every normal is the plane's normal.
  const MeshGeometry ramp = make_grid({10, 10}, 8, [](float x, float) { return 0.5f * x; });
  expect_well_formed(ramp, "ramp");
  // 8 cells a side need 9 vertices a side, and 9 * 9 = 81.
  EXPECT_EQ(ramp.vertices.size(), 81u);
  // The slope runs along (1, 0.5, 0), and its dot product with (-0.5, 1, 0) is 0, so this is the
  // perpendicular.
  const Vec3 expected = Vec3{-0.5f, 1, 0}.normalized();
  for (const Vertex& v : ramp.vertices) {
    ASSERT_NEAR(v.position.y, 0.5f * v.position.x, 1e-4f);
    ASSERT_NEAR(dot(v.normal, expected), 1.0f, 1e-4f);
  }
  const MeshGeometry flat = make_grid({10, 10}, 2);
  expect_well_formed(flat, "flat");
  expect_extent(flat, {-5, 0, -5}, {5, 0, 5}, "flat");
}

// The height the mesh shows at (x, z): the triangle containing it, interpolated.
float mesh_height_at(const MeshGeometry& mesh, float x, float z) {
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const Vec3 a = mesh.vertices[mesh.indices[t]].position;
    const Vec3 b = mesh.vertices[mesh.indices[t + 1]].position;
    const Vec3 c = mesh.vertices[mesh.indices[t + 2]].position;
    // Twice the triangle's signed area seen from above; dividing by it makes the weights
    // independent of winding. For corners (0,0), (1,0), (0,1) and the point (0.25, 0.25), d is 1
    // and the weights are 0.5, 0.25, 0.25.
    const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    const float wa = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    const float wb = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    const float wc = 1 - wa - wb;
    // The small slack keeps a point on a shared edge from being rounded out of both triangles.
    if (wa >= -1e-5f && wb >= -1e-5f && wc >= -1e-5f) return wa * a.y + wb * b.y + wc * c.y;
  }
  // A point outside the mesh gives NAN, which fails any EXPECT_NEAR.
  return NAN;
}

TEST_F(Primitives, HeightfieldShowsTheSurfaceTheColliderUses) {
  const TerrainData data = TerrainData::from_function(
      9, {80, 0, 40}, [](float x, float z) { return std::sin(x * 0.3f) * 3 + z * z * 0.01f; });
  const MeshGeometry full = make_heightfield(data.heights, data.resolution, {80, 40});
  expect_well_formed(full, "heightfield");
  EXPECT_EQ(full.vertices.size(), 81u);
  // Samples lie 10 apart in x and 5 in z, so these points fall inside cells, where a mesh split
  // along the other diagonal than the collider would show a different height.
  for (float x : {3.3f, 17.0f, 41.9f, 79.0f}) {
    for (float z : {1.2f, 9.9f, 26.5f}) {
      EXPECT_NEAR(mesh_height_at(full, x, z), data.height_at_local(x, z), 1e-3f) << x << "," << z;
    }
  }
  // Every third sample, and the far edge still reaches the terrain's end.
  const MeshGeometry coarse = make_heightfield(data.heights, data.resolution, {80, 40}, 3);
  expect_well_formed(coarse, "coarse heightfield");
  // Of samples 0 to 8, a step of 3 gives 0, 3, 6, and the last one, 8, is added: 4 a side, 16 in
  // all.
  EXPECT_EQ(coarse.vertices.size(), 16u);
  EXPECT_NEAR(coarse.vertices.back().position.x, 80, 1e-4f);
  EXPECT_NEAR(coarse.vertices.back().position.z, 40, 1e-4f);
  EXPECT_TRUE(make_heightfield({}, 9, {80, 40}).vertices.empty());
}

// The pieces hold every cell of the grid exactly once, as the whole grid splits it, and
// their boxes hold their vertices.
TEST_F(Primitives, SplitGridKeepsEveryCellOnceInBoxedPieces) {
  struct Case {
    int row_length, piece_cells;
    std::size_t pieces;
  };
  // A row of 9 vertices has 8 cells. Pieces of 4 make 2 * 2; pieces of 3 make 3, 3 and 2 a side,
  // so 9; a piece as large as the grid or larger leaves one.
  for (const Case c :
       {Case{9, 4, 4}, Case{9, 3, 9}, Case{9, 8, 1}, Case{9, 20, 1}, Case{2, 1, 1}}) {
    const TerrainData data = TerrainData::from_function(
        c.row_length, {80, 0, 40}, [](float x, float z) { return std::sin(x * 0.3f) + z * 0.1f; });
    const MeshGeometry whole = make_heightfield(data.heights, data.resolution, {80, 40});
    const std::vector<GridPiece> pieces = split_grid(whole, c.row_length, c.piece_cells);
    ASSERT_EQ(pieces.size(), c.pieces) << c.row_length << "/" << c.piece_cells;
    // Triangles are compared by corner positions, as a piece numbers its own vertices. A multiset
    // keeps duplicates, so a cell held by two pieces is caught as surely as a lost one.
    std::multiset<std::array<float, 9>> expected, found;
    auto add = [](std::multiset<std::array<float, 9>>& into, const MeshGeometry& m) {
      for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        std::array<float, 9> tri{};
        for (std::size_t k = 0; k < 3; ++k) {
          const Vec3 p = m.vertices[m.indices[t + k]].position;
          tri[k * 3] = p.x, tri[k * 3 + 1] = p.y, tri[k * 3 + 2] = p.z;
        }
        into.insert(tri);
      }
    };
    add(expected, whole);
    for (const GridPiece& piece : pieces) {
      expect_well_formed(piece.mesh, "piece");
      add(found, piece.mesh);
      for (const Vertex& v : piece.mesh.vertices) {
        EXPECT_GE(v.position.y, piece.low.y);
        EXPECT_LE(v.position.y, piece.high.y);
        EXPECT_GE(v.position.x, piece.low.x);
        EXPECT_LE(v.position.z, piece.high.z);
      }
    }
    EXPECT_EQ(found, expected) << c.row_length << "/" << c.piece_cells;
  }
  EXPECT_TRUE(split_grid({}, 9, 4).empty()) << "a grid without its vertices has no pieces";
}

}  // namespace
