// The game's own models of trees, bushes, grass and rocks, and the ground textures: well
// formed, as large as their tables say, lighter in their reduced level, the same on every
// run.
#include "app/desktop/vegetation_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/desktop/ground_textures.h"

namespace {

using namespace hs;
using namespace hs::desktop;

void expect_well_formed(const MeshGeometry& m, const std::string& name) {
  ASSERT_FALSE(m.indices.empty()) << name;
  ASSERT_EQ(m.indices.size() % 3, 0u) << name;
  for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << name;
  int facing_out = 0, faces = 0;
  for (const Vertex& v : m.vertices) {
    ASSERT_NEAR(v.normal.length(), 1.0f, 1e-3f) << name;
    ASSERT_GE(v.uv.x, 0.0f) << name;
    ASSERT_LE(v.uv.y, 1.0f) << name;
  }
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                 &c = m.vertices[m.indices[t + 2]];
    const Vec3 face = cross(b.position - a.position, c.position - a.position);
    if (face.length() < 1e-7f) continue;
    ++faces;
    if (dot(face, a.normal + b.normal + c.normal) > 0) ++facing_out;
  }
  // Wound as their normals point, so back-face culling keeps the outside.
  EXPECT_GT(facing_out, faces * 95 / 100) << name << " (" << m.indices.size() / 3 << " triangles)";
}

TEST(VegetationModels, EveryNameBuildsAWellFormedModelOfItsSize) {
  for (std::string_view name : kVegetationModels) {
    const std::string n(name);
    const std::optional<ModelLods> m = make_vegetation_model(name);
    ASSERT_TRUE(m) << n;
    expect_well_formed(m->full, n);
    expect_well_formed(m->reduced, n);
    EXPECT_LE(m->reduced.indices.size(), m->full.indices.size()) << n;
    float top = 0, wide = 0;
    for (const Vertex& v : m->full.vertices) {
      top = std::max(top, v.position.y);
      wide = std::max(wide, std::hypot(v.position.x, v.position.z));
    }
    EXPECT_NEAR(top, m->size.height, m->size.height * 0.2f) << n << " is as tall as its size says";
    EXPECT_LE(wide, m->size.radius * 1.35f) << n << " stays within its radius";
    EXPECT_LT(m->full.indices.size() / 3, 3000u) << n << " is cheap enough for thousands";
    EXPECT_FALSE(m->texture.empty()) << n;
  }
  EXPECT_FALSE(make_vegetation_model("no_such_model"));
}

TEST(VegetationModels, SameBytesEveryTime) {
  const ModelLods a = *make_vegetation_model("tree_broadleaf");
  const ModelLods b = *make_vegetation_model("tree_broadleaf");
  ASSERT_EQ(a.full.vertices.size(), b.full.vertices.size());
  for (std::size_t i = 0; i < a.full.vertices.size(); ++i)
    EXPECT_EQ(a.full.vertices[i].position.y, b.full.vertices[i].position.y);
  EXPECT_EQ(a.texture.rgba, b.texture.rgba);
}

// Rock shows on the steep faces and not on the flat, and each kind of ground looks its own.
TEST(GroundTextures, RockOnSteepFacesAndEachKindItsOwnGround) {
  // Flat on the left half, a steep bank on the right.
  const TerrainData data = TerrainData::from_function(
      65, {256, 0, 256}, [](float x, float) { return x < 128 ? 0.0f : (x - 128) * 0.8f; });
  GroundLook sand;
  sand.kind = GroundKind::sand;
  sand.low = sand.high = {0.8f, 0.7f, 0.5f};
  sand.rock = {0.3f, 0.2f, 0.2f};
  const Picture map = make_ground_colour_map(data, {}, sand, 64);
  auto alpha_at = [&](int u, int v) {
    return map.rgba[(static_cast<std::size_t>(v) * 64 + u) * 4 + 3];
  };
  EXPECT_LT(alpha_at(16, 32), 20) << "flat sand";
  EXPECT_GT(alpha_at(56, 32), 200) << "the steep bank is rock";
  EXPECT_EQ(map.rgba, make_ground_colour_map(data, {}, sand, 64).rgba) << "the same every time";

  const Picture snow = make_ground_detail(GroundKind::snow, 64);
  const Picture forest = make_ground_detail(GroundKind::forest_floor, 64);
  EXPECT_NE(snow.rgba, forest.rgba);
}

// The detail texture repeats across the ground: its edges meet without a seam.
TEST(GroundTextures, DetailTilesWithoutASeam) {
  for (GroundKind kind : {GroundKind::snow, GroundKind::forest_floor, GroundKind::sand}) {
    const Picture d = make_ground_detail(kind, 128);
    auto lum = [&](int x, int y) {
      return static_cast<int>(d.rgba[(static_cast<std::size_t>(y) * 128 + x) * 4 + 3]);
    };
    double across_seam = 0, inside = 0;
    for (int y = 0; y < 128; ++y) {
      across_seam += std::abs(lum(127, y) - lum(0, y));
      inside += std::abs(lum(63, y) - lum(64, y));
    }
    EXPECT_LT(across_seam, inside * 2 + 128) << static_cast<int>(kind);
  }
}

}  // namespace
