#include "scenes/gameplay/gameplay_world.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "scenes/gameplay/ground_tint.h"
#include "scenes/gameplay/parts.h"
#include "scenes/gameplay/sight_lanes.h"

namespace scenes::gameplay {
namespace {

constexpr float kHalf = kTerrainSize * 0.5f;
constexpr int kTerrainResolution = 129;  // about 16 m between samples: hills, not rocks

// Rolling hills with a long ridge in the south where the hunter stands, so that the
// valley to the north is seen from above across several hundred metres.
float hills(float x, float z) {
  float rolling =
      10.0f * std::sin(x / 150.0f) * std::cos(z / 170.0f) + 5.0f * std::sin(x / 61.0f + z / 83.0f);
  float ridge = 25.0f * std::exp(-std::pow((z + 700.0f) / 140.0f, 2.0f));
  return 20.0f + rolling + ridge;
}

std::shared_ptr<const hs::TerrainData> terrain_data() {
  static const auto data = std::make_shared<const hs::TerrainData>(hs::TerrainData::from_function(
      kTerrainResolution, {kTerrainSize, 0, kTerrainSize},
      [](float lx, float lz) { return hills(lx - kHalf, lz - kHalf); }));
  return data;
}

// A low-discrepancy spread of points over the land: the same scene every time, with no
// clumps and no draw from the game's random source.
hs::Vec2 spread(int i, float margin) {
  auto radical = [](int n, int base) {
    float f = 1, r = 0;
    for (; n > 0; n /= base) {
      f /= static_cast<float>(base);
      r += f * static_cast<float>(n % base);
    }
    return r;
  };
  float span = kTerrainSize - 2 * margin;
  return {-kHalf + margin + radical(i + 1, 2) * span, -kHalf + margin + radical(i + 1, 3) * span};
}

// Animal spawn points in the valley below the ridge, about 50 to 450 metres from the
// stands: the near ones show through the heaviest fog, the far ones need the scope. Each
// is in sight of every stand, and so is the ground the animal wanders over around it: a
// point behind a hill or on the ridge's flank leaves the hunter with an animal no one can
// find.
constexpr hs::Vec2 kAnimalSpawnAt[kAnimalSpawnPoints] = {
    {-180, -560}, {-70, -565}, {60, -550},   {-230, -505}, {-24, -490}, {150, -340},  {-208, -440},
    {22, -415},   {252, -390}, {-162, -365}, {68, -340},   {298, -315}, {-116, -290}, {114, -265}};

// One hunter's stand per mission on the ridge's front slope, facing the valley. The crest
// itself is broad and flat: from there it hides the whole valley below eye height, so the
// rows stay where the ground already falls away.
hs::Vec2 stand_at(int i) {
  return {-170.0f + static_cast<float>(i % 10) * 40.0f,
          -625.0f - static_cast<float>(i / 10) * 10.0f};
}

SightLanes hunting_lanes() {
  std::vector<hs::Vec3> stands, spawns;
  for (int i = 0; i < kPlayerSpawnPoints; ++i) {
    const hs::Vec2 at = stand_at(i);
    stands.push_back({at.x, ground_height(at.x, at.y), at.y});
  }
  for (const hs::Vec2 at : kAnimalSpawnAt)
    spawns.push_back({at.x, ground_height(at.x, at.y), at.y});
  return SightLanes(stands, spawns);
}

struct Look {
  const char* name;
  hs::Color ground, trunk, crown, rock;
};

// One tree: a trunk that stops bullets and a crown of the environment's kind.
void tree(hs::SceneObject& root, const Look& look, int i, hs::Vec2 at) {
  float y = ground_height(at.x, at.y);
  float height = 6.0f + static_cast<float>(i % 5) * 1.5f;
  hs::SceneObject& t = root.engine().create_object("Tree" + std::to_string(i), &root);
  t.transform().set_position({at.x, y, at.y});
  std::string kind = look.name;
  if (kind == "DESERTENVIR") {
    // A cactus: one column and two arms.
    hs::SceneObject& stem = part(t, "Stem", hs::PrimitiveMesh::capsule, {0, height * 0.25f, 0},
                                 {0.6f, height * 0.5f, 0.6f}, look.crown);
    stem.add<hs::CapsuleCollider>(0.5f, 2.0f);
    part(t, "ArmL", hs::PrimitiveMesh::capsule, {-0.6f, height * 0.3f, 0}, {0.35f, 1.4f, 0.35f},
         look.crown);
    part(t, "ArmR", hs::PrimitiveMesh::capsule, {0.6f, height * 0.22f, 0}, {0.35f, 1.1f, 0.35f},
         look.crown);
    return;
  }
  hs::SceneObject& trunk = part(t, "Trunk", hs::PrimitiveMesh::cylinder, {0, height * 0.35f, 0},
                                {0.5f, height * 0.7f, 0.5f}, look.trunk);
  trunk.add<hs::CapsuleCollider>(0.5f, 1.0f);
  if (kind == "SNOWENVIR") {
    // A pine in snow: three tiers narrowing upward.
    for (int tier = 0; tier < 3; ++tier) {
      float w = 4.0f - static_cast<float>(tier) * 1.2f;
      part(t, "Tier" + std::to_string(tier), hs::PrimitiveMesh::box,
           {0, height * (0.45f + 0.18f * static_cast<float>(tier)), 0}, {w, height * 0.2f, w},
           look.crown);
    }
  } else {
    part(t, "Crown", hs::PrimitiveMesh::sphere, {0, height * 0.8f, 0}, {5, 4.5f, 5}, look.crown);
  }
}

void rock(hs::SceneObject& root, const Look& look, int i, hs::Vec2 at) {
  float size = 1.5f + static_cast<float>(i % 4);
  hs::SceneObject& r = part(root, "Rock" + std::to_string(i), hs::PrimitiveMesh::sphere,
                            {at.x, ground_height(at.x, at.y) + size * 0.2f, at.y},
                            {size * 1.4f, size * 0.8f, size}, look.rock);
  r.add<hs::SphereCollider>(0.5f);
}

hs::SceneObject& environment(hs::Engine& engine, const Look& look, int seed_offset,
                             hs::Renderer& ground, const SightLanes& lanes) {
  hs::SceneObject& root = engine.create_object(look.name);
  // The terrain is drawn in the environment's own colour.
  auto& tint = root.add<GroundTint>();
  tint.ground = ground;
  tint.color = look.ground;
  int placed = 0;
  for (int i = 0; placed < 70; ++i) {
    hs::Vec2 p = spread(i * 3 + seed_offset, 40.0f);
    // A tree's crown is about 2.5 m round and up to 14 m tall; a rock lies low.
    const bool is_rock = placed % 3 == 2;
    if (lanes.blocks(p, ground_height(p.x, p.y), is_rock ? 4.0f : 3.0f, is_rock ? 3.0f : 14.0f))
      continue;
    if (is_rock)
      rock(root, look, placed, p);
    else
      tree(root, look, placed, p);
    ++placed;
  }
  return root;
}

hs::SceneObject& weather(hs::Engine& engine, const char* name, hs::ParticleKind kind, bool active) {
  hs::SceneObject& o = engine.create_object(name);
  o.transform().set_position({0, 60, -500});
  auto& fx = o.add<hs::ParticleEffect>(kind);
  fx.loop = true;
  fx.play_on_awake = true;
  fx.area = {400, 20, 400};
  fx.lifetime = kind == hs::ParticleKind::rain ? 1.2f : 6.0f;
  fx.emission_rate = kind == hs::ParticleKind::rain ? 2000.0f : 600.0f;
  fx.size = kind == hs::ParticleKind::rain ? 0.03f : 0.08f;
  o.set_active(active);
  return o;
}

void animal_spawn_points(hs::Engine& engine, hs::SceneObject& root) {
  for (int i = 0; i < kAnimalSpawnPoints; ++i) {
    const hs::Vec2 at = kAnimalSpawnAt[i];
    hs::SceneObject& p = engine.create_object("SpawnPoint" + std::to_string(i), &root);
    p.transform().set_position({at.x, ground_height(at.x, at.y), at.y});
    p.transform().set_rotation(hs::Quat::euler(0, static_cast<float>(i * 137 % 360), 0));
  }
}

void player_spawn_points(hs::Engine& engine, hs::SceneObject& root) {
  for (int i = 0; i < kPlayerSpawnPoints; ++i) {
    const float x = stand_at(i).x, z = stand_at(i).y;
    hs::SceneObject& p = engine.create_object("PlayerPoint" + std::to_string(i), &root);
    p.transform().set_position({x, ground_height(x, z), z});
    p.transform().set_rotation(hs::Quat::euler(0, -x * 0.05f, 0));
  }
}

}  // namespace

float ground_height(float x, float z) {
  return terrain_data()->height_at_local(x + kHalf, z + kHalf);
}

WorldObjects build_world(hs::Engine& engine) {
  WorldObjects w;
  hs::SceneObject& sun = engine.create_object("Sun");
  sun.transform().set_rotation(hs::Quat::euler(50, -30, 0));
  sun.add<hs::Light>();

  w.terrain = &engine.create_object("Terrain");
  w.terrain->transform().set_position({-kHalf, 0, -kHalf});
  w.terrain->add<hs::Terrain>(terrain_data());
  w.terrain->add<hs::TerrainCollider>();
  auto& ground = w.terrain->add<hs::Renderer>();

  const Look snow{"SNOWENVIR", hs::Color::from_bytes(235, 238, 242),
                  hs::Color::from_bytes(70, 55, 45), hs::Color::from_bytes(60, 90, 70),
                  hs::Color::from_bytes(150, 150, 155)};
  const Look forest{"FORESTENVIR", hs::Color::from_bytes(88, 122, 60),
                    hs::Color::from_bytes(90, 65, 40), hs::Color::from_bytes(45, 110, 40),
                    hs::Color::from_bytes(110, 105, 95)};
  const Look desert{"DESERTENVIR", hs::Color::from_bytes(214, 186, 130),
                    hs::Color::from_bytes(0, 0, 0), hs::Color::from_bytes(80, 130, 70),
                    hs::Color::from_bytes(176, 120, 80)};
  const SightLanes lanes = hunting_lanes();
  w.snow_root = &environment(engine, snow, 0, ground, lanes);
  w.forest_root = &environment(engine, forest, 1, ground, lanes);
  w.desert_root = &environment(engine, desert, 2, ground, lanes);

  w.snowfalling = &weather(engine, "Snowfalling", hs::ParticleKind::snow, true);
  w.raining = &weather(engine, "Raining", hs::ParticleKind::rain, false);

  w.targets_root = &engine.create_object("Targets_Root");
  animal_spawn_points(engine, *w.targets_root);
  w.player_root = &engine.create_object("Player_Root");
  player_spawn_points(engine, *w.player_root);
  return w;
}

}  // namespace scenes::gameplay
