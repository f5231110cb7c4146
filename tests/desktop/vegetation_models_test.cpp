// The props the renderer draws by the thousand, as the model generator writes them: well
// formed, as large as the props table says, lighter in their reduced level; and the ground
// textures.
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

TEST(VegetationModels, EveryPropLoadsWellFormedAtTheSizeOfItsTable) {
  struct Case {
    const char* name;
    float height, radius;  // as assets/models/props.txt has them
  } cases[] = {
      {"tree_pine", 12.5f, 2.6f},  {"tree_conifer", 14.5f, 2.1f},
      {"tree_birch", 11.5f, 2.0f}, {"tree_broadleaf", 11.5f, 3.8f},
      {"tree_acacia", 7.2f, 4.8f}, {"tree_palm", 10.0f, 3.2f},
      {"cactus", 3.9f, 0.9f},      {"bush", 1.3f, 1.2f},
      {"grass_tuft", 0.6f, 0.45f}, {"rock", 0.9f, 1.1f},
  };
  for (const Case& c : cases) {
    const std::optional<ModelLods> m = load_vegetation_model(c.name);
    ASSERT_TRUE(m) << c.name;
    expect_well_formed(m->full, c.name);
    expect_well_formed(m->reduced, c.name);
    EXPECT_LE(m->reduced.indices.size(), m->full.indices.size()) << c.name;
    EXPECT_NEAR(m->size.height, c.height, c.height * 0.01f) << c.name;
    EXPECT_NEAR(m->size.radius, c.radius, c.radius * 0.01f) << c.name;
    EXPECT_LT(m->full.indices.size() / 3, 3000u) << c.name << " is cheap enough for thousands";
    EXPECT_FALSE(m->texture.empty()) << c.name;
  }
  EXPECT_FALSE(load_vegetation_model("no_such_model"));
}

// A model file that is not a prop (an animal's body, no levels) is refused with a reason.
TEST(VegetationModels, AFileWithoutItsLevelsIsRefused) {
  ModelAsset body;
  body.name = "deer";
  body.meshes.push_back({"Body_LOD0", {ModelPrimitive{}}, {}, {}});
  const ModelLodsLoad load = vegetation_lods(body);
  EXPECT_FALSE(load.lods);
  EXPECT_EQ(load.error, "model \"deer\" has no LOD0 mesh");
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
