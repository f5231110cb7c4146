#include "scenes/gameplay/vegetation.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/core/bit_mix.h"
#include "platform/physics/physics.h"
#include "scenes/gameplay/gameplay_world.h"

namespace scenes::gameplay {
namespace {

float unit(int gx, int gz, int salt) {
  const std::uint32_t key = static_cast<std::uint32_t>(gx) * 0x9E3779B1u ^
                            static_cast<std::uint32_t>(gz) * 0x85EBCA77u ^
                            static_cast<std::uint32_t>(salt) * 0xC2B2AE3Du;
  return static_cast<float>(hs::mix_bits(key) & 0xFFFFFFu) / 16777216.0f;
}

// Groves and clearings: a smooth field over a few hundred metres.
float grove(float x, float z, int salt) {
  const float s = static_cast<float>(salt);
  return 0.5f + 0.3f * std::sin(x / 173.0f + s) * std::cos(z / 211.0f - s * 0.7f) +
         0.2f * std::sin(x / 67.0f + z / 89.0f + s * 1.3f);
}

const hs::Color kSnowy{0.86f, 0.9f, 0.95f, 1};
// Straw-coloured: the models' greens turned to dry grass and scrub.
const hs::Color kDry{1.9f, 1.4f, 0.95f, 1};

// A six-sided column with a lid, from `foot` up `height` metres: a trunk, a cactus, a stone.
void add_column(hs::MeshData& mesh, hs::Vec3 foot, float radius, float height) {
  constexpr int kSides = 6;
  const int first = static_cast<int>(mesh.vertices.size());
  for (int ring = 0; ring < 2; ++ring)
    for (int i = 0; i < kSides; ++i) {
      const float a = static_cast<float>(i) * 2.0f * hs::kPi / kSides;
      mesh.vertices.push_back(
          foot + hs::Vec3{std::cos(a) * radius, ring == 0 ? -0.5f : height, std::sin(a) * radius});
    }
  for (int i = 0; i < kSides; ++i) {
    const int a = first + i, b = first + (i + 1) % kSides;
    mesh.indices.insert(mesh.indices.end(), {a, a + kSides, b, b, a + kSides, b + kSides});
  }
  for (int i = 1; i + 1 < kSides; ++i)
    mesh.indices.insert(mesh.indices.end(),
                        {first + kSides, first + kSides + i + 1, first + kSides + i});
}

// Solid where the hunt happens: trunks, cacti and rocks stop bullets and animals. All the
// copies of a set are one collider, so thousands of trees cost the engine one object.
void add_solid_copies(hs::SceneObject& set, const Growth& g,
                      const std::vector<hs::MeshInstance>& placed, hs::Vec2 stands_centre,
                      float solid_within) {
  auto mesh = std::make_shared<hs::MeshData>();
  for (const hs::MeshInstance& c : placed) {
    if (std::hypot(c.position.x - stands_centre.x, c.position.z - stands_centre.y) > solid_within)
      continue;
    const float r = g.solid_radius * c.scale;
    // A stone is as high as it shows above the ground; a trunk is solid up into the crown.
    const float h = g.height < 2.0f ? 0.7f * c.scale : std::min(g.height * c.scale * 0.6f, 8.0f);
    add_column(*mesh, c.position, r, h);
  }
  if (mesh->indices.empty()) return;
  hs::SceneObject& body = set.engine().create_object(std::string(g.model) + "_solid", &set);
  body.set_layer(kVegetationLayer);
  body.add<hs::MeshCollider>(mesh);
}

}  // namespace

const std::vector<Growth>& growth_of(const std::string& environment) {
  // model, spacing, keep, clumping, height, radius, scale range, solid, sway, near, tint
  static const std::map<std::string, std::vector<Growth>> kTables = {
      // A forest: trees a few metres apart in groves, thinning in clearings, young trees
      // and bushes under the lanes of sight, grass on the floor near the stands.
      {"FORESTENVIR",
       {
           {"tree_pine", 9, 0.75f, 0.45f, 12.5f, 2.6f, 0.8f, 1.25f, 0.28f, 0.25f},
           {"tree_broadleaf", 11, 0.7f, 0.5f, 11.5f, 3.8f, 0.8f, 1.2f, 0.38f, 0.35f},
           {"tree_birch", 13, 0.6f, 0.6f, 11.5f, 2.0f, 0.8f, 1.15f, 0.18f, 0.35f},
           {"tree_conifer", 12, 0.6f, 0.5f, 14.5f, 2.1f, 0.8f, 1.3f, 0.28f, 0.2f},
           {"bush", 6, 0.5f, 0.5f, 1.3f, 1.2f, 0.7f, 1.4f, 0, 0.08f},
           {"rock", 45, 0.5f, 0.3f, 0.9f, 1.1f, 0.8f, 2.2f, 0.7f, 0},
           {"grass_tuft", 2.6f, 0.7f, 0.4f, 0.6f, 0.45f, 0.8f, 1.4f, 0, 0.06f, 260},
       }},
      // Snow: sparse spruces, pines and birches in small groups, rocks through the crust.
      {"SNOWENVIR",
       {
           {"tree_conifer", 20, 0.55f, 0.8f, 14.5f, 2.1f, 0.8f, 1.3f, 0.28f, 0.15f, 0, kSnowy},
           {"tree_pine", 28, 0.5f, 0.8f, 12.5f, 2.6f, 0.7f, 1.1f, 0.28f, 0.15f, 0, kSnowy},
           {"tree_birch", 30, 0.45f, 0.8f, 11.5f, 2.0f, 0.7f, 1.05f, 0.18f, 0.2f, 0, kSnowy},
           {"rock", 36, 0.6f, 0.4f, 0.9f, 1.1f, 0.8f, 2.6f, 0.7f, 0, 0, kSnowy},
           {"bush", 26, 0.35f, 0.6f, 1.3f, 1.2f, 0.6f, 1.1f, 0, 0.05f, 0, kSnowy},
       }},
      {"DESERTENVIR",
       {
           {"cactus", 30, 0.55f, 0.4f, 3.9f, 0.9f, 0.7f, 1.5f, 0.3f, 0},
           {"tree_acacia", 55, 0.5f, 0.6f, 7.2f, 4.8f, 0.8f, 1.3f, 0.25f, 0.2f},
           {"tree_palm", 90, 0.45f, 0.8f, 10.0f, 3.0f, 0.8f, 1.2f, 0.22f, 0.3f},
           {"bush", 20, 0.45f, 0.5f, 1.3f, 1.2f, 0.5f, 1.0f, 0, 0.06f, 0, kDry},
           {"rock", 30, 0.6f, 0.4f, 0.9f, 1.1f, 0.7f, 2.4f, 0.7f, 0, 0, {1.25f, 0.95f, 0.75f, 1}},
           {"grass_tuft", 5.0f, 0.45f, 0.6f, 0.6f, 0.45f, 0.7f, 1.2f, 0, 0.05f, 240, kDry},
       }},
  };
  static const std::vector<Growth> kNone;
  auto found = kTables.find(environment);
  return found != kTables.end() ? found->second : kNone;
}

namespace {

struct Area {
  float lo_x, hi_x, lo_z, hi_z;
};

// The whole terrain, or the square round the stands for growth kept near them.
Area area_of(const Growth& g, hs::Vec2 stands_centre, float terrain_half) {
  Area a{-terrain_half, terrain_half, -terrain_half, terrain_half};
  if (g.near_stands > 0) {
    a.lo_x = std::max(a.lo_x, stands_centre.x - g.near_stands);
    a.hi_x = std::min(a.hi_x, stands_centre.x + g.near_stands);
    a.lo_z = std::max(a.lo_z, stands_centre.y - g.near_stands);
    a.hi_z = std::min(a.hi_z, stands_centre.y + g.near_stands);
  }
  return a;
}

// The scale a copy may grow to at `at`: its own where no lane passes; in a lane of sight
// only young growth, low enough for the view to pass over, stands (0: none fits).
float fitting_scale(const Growth& g, const SightLanes& lanes, hs::Vec2 at, float ground,
                    float scale) {
  // Grass lies below every line of sight; anything solid or taller is kept out of the lanes.
  const bool tall = g.height > 1.0f || g.solid_radius > 0;
  if (!tall || !lanes.blocks(at, ground, g.radius * scale, g.height * scale)) return scale;
  for (float young : {0.55f, 0.4f, 0.28f, 0.2f})
    if (!lanes.blocks(at, ground, g.radius * young, g.height * young)) return young;
  return 0;
}

}  // namespace

std::vector<hs::MeshInstance> place_growth(const Growth& g, int salt, const SightLanes& lanes,
                                           hs::Vec2 stands_centre, float terrain_half) {
  std::vector<hs::MeshInstance> out;
  const Area a = area_of(g, stands_centre, terrain_half);
  const int nx = static_cast<int>((a.hi_x - a.lo_x) / g.spacing),
            nz = static_cast<int>((a.hi_z - a.lo_z) / g.spacing);
  for (int iz = 0; iz < nz; ++iz)
    for (int ix = 0; ix < nx; ++ix) {
      const float x =
          a.lo_x + (static_cast<float>(ix) + 0.1f + 0.8f * unit(ix, iz, salt)) * g.spacing;
      const float z =
          a.lo_z + (static_cast<float>(iz) + 0.1f + 0.8f * unit(ix, iz, salt + 1)) * g.spacing;
      const float chance = g.keep * (1 - g.clumping + g.clumping * 2 * grove(x, z, salt % 7));
      if (unit(ix, iz, salt + 2) >= chance) continue;
      if (g.near_stands > 0 && std::hypot(x - stands_centre.x, z - stands_centre.y) > g.near_stands)
        continue;
      const float y = ground_height(x, z);
      const float scale = fitting_scale(
          g, lanes, {x, z}, y, g.scale_lo + (g.scale_hi - g.scale_lo) * unit(ix, iz, salt + 3));
      if (scale == 0) continue;
      // Rocks sit a little into the ground, as stones do.
      const float sink = g.height < 1.0f && g.solid_radius > 0 ? 0.2f * scale : 0.0f;
      out.push_back({{x, y - sink, z}, 360.0f * unit(ix, iz, salt + 4), scale});
    }
  return out;
}

void grow_environment(hs::SceneObject& root, const std::string& environment,
                      const SightLanes& lanes, hs::Vec2 stands_centre, float terrain_half,
                      float solid_within) {
  hs::Engine& engine = root.engine();
  // Unsigned: the name's hash may wrap, which is well defined only for unsigned numbers.
  unsigned name_hash = 0;
  for (char c : environment) name_hash = name_hash * 31u + static_cast<unsigned char>(c);
  int salt = static_cast<int>(name_hash & 0xFFFFu);
  for (const Growth& g : growth_of(environment)) {
    salt += 101;
    hs::SceneObject& set = engine.create_object(std::string("Growth_") + g.model, &root);
    auto& copies = set.add<hs::MeshInstances>();
    copies.mesh_name = g.model;
    copies.material().color = g.tint;
    copies.sway = g.sway;
    const bool grass = g.height < 1.0f && g.solid_radius == 0;
    copies.cast_shadows = !grass;
    copies.thin_with_quality = g.solid_radius == 0;
    copies.shorten_with_quality = grass;
    copies.draw_distance = grass ? 45.0f : g.height < 2.0f ? 160.0f : 600.0f;
    // A tree under a twelfth of the screen's height shows no more as its model than as
    // its card, and its hundred triangles would cost more than the pixels they cover.
    if (g.height > 6.0f) copies.card_below = 0.08f;
    std::vector<hs::MeshInstance> placed =
        place_growth(g, salt, lanes, stands_centre, terrain_half);
    if (g.solid_radius > 0) add_solid_copies(set, g, placed, stands_centre, solid_within);
    copies.set_instances(std::move(placed));
  }
}

}  // namespace scenes::gameplay
