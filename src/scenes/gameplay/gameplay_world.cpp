#include "scenes/gameplay/gameplay_world.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/render/mesh_instances.h"
#include "platform/render/render.h"
#include "scenes/gameplay/ground_tint.h"
#include "scenes/gameplay/sight_lanes.h"
#include "scenes/gameplay/vegetation.h"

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

// Animal spawn points in the valley below the ridge, about 50 to 450 metres from the
// stands: the near ones show through the heaviest fog, the far ones need the scope. Each
// is in sight of every stand, and so is the ground the animal wanders over around it: a
// point behind a hill or on the ridge's flank leaves the hunter with an animal no one can
// find.
constexpr hs::Vec2 kAnimalSpawnAt[kAnimalSpawnPoints] = {
    {-180, -560}, {-70, -565}, {60, -550},   {-230, -505}, {-24, -490}, {150, -340},  {-208, -440},
    {22, -415},   {252, -390}, {-162, -365}, {68, -340},   {298, -315}, {-116, -290}, {114, -265}};

// One hunter's stand per mission, on the ridge's front slope facing the valley, where the
// ground already falls away (the crest itself is broad and flat and hides the valley below
// eye height). The stands keep close together, a few metres apart in five columns and six
// rows: the lanes of sight from them to the spawn points then fan out from one small place,
// so the forest stands close beside and below the hunter, cut by lanes, instead of every
// stand's lanes clearing the whole slope in front of the others.
hs::Vec2 stand_at(int i) {
  const int column = i % 5, row = i / 5;
  return {-10.0f + static_cast<float>(column) * 10.0f, -625.0f - static_cast<float>(row) * 3.0f};
}

struct Look {
  const char* name;
  hs::Color ground;  // the ground as one colour, for drawing without its textures
  hs::GroundLook surface;
};

// Trees, rocks and cacti are solid this far from the stands: where animals walk and
// bullets fly. Beyond, they are scenery only.
constexpr float kSolidWithin = 480.0f;
constexpr hs::Vec2 kStandsCentre{10, -632};

hs::SceneObject& environment(hs::Engine& engine, const Look& look, hs::Renderer& ground,
                             hs::TerrainSurface& surface, const SightLanes& lanes) {
  hs::SceneObject& root = engine.create_object(look.name);
  auto& tint = root.add<GroundTint>();
  tint.ground = ground;
  tint.surface = surface;
  tint.color = look.ground;
  tint.look = look.surface;
  grow_environment(root, look.name, lanes, kStandsCentre, kHalf - 20.0f, kSolidWithin);
  return root;
}

hs::GroundLook ground_look(hs::GroundKind kind, hs::Color low, hs::Color high, hs::Color patch,
                           hs::Color second, hs::Color rock) {
  hs::GroundLook g;
  g.kind = kind;
  g.low = low;
  g.high = high;
  g.patch = patch;
  g.second = second;
  g.rock = rock;
  g.low_height = 12;
  g.high_height = 50;
  return g;
}

// Snow or rain: the renderer fills the box round the eye of the camera with it, so it is
// as thick at the stand as in the bullet's path. Flakes drift down for ten seconds, drops
// cross the box in under two.
hs::SceneObject& weather(hs::Engine& engine, const char* name, hs::ParticleKind kind, bool active) {
  const bool rain = kind == hs::ParticleKind::rain;
  hs::SceneObject& o = engine.create_object(name);
  o.transform().set_position({0, 60, -500});
  auto& fx = o.add<hs::ParticleEffect>(kind);
  fx.loop = true;
  fx.play_on_awake = true;
  fx.area = {50, 16, 50};
  fx.lifetime = rain ? 1.6f : 10.0f;
  fx.emission_rate = rain ? 2200.0f : 380.0f;
  fx.size = rain ? 0.02f : 0.1f;
  fx.color = rain ? hs::Color{0.8f, 0.84f, 0.9f, 0.45f} : hs::Color{1, 1, 1, 0.95f};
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
    p.transform().set_rotation(hs::Quat::euler(0, stand_facing(stand_at(i)), 0));
    // The hunter's stand, put up where the mission's hunter stands (the others stay away).
    hs::SceneObject& stand = engine.create_object("Stand", &p);
    stand.add<hs::MeshRenderer>(hs::PrimitiveMesh::named).mesh_name = "stand";
    stand.set_active(false);
  }
}

}  // namespace

float stand_facing(hs::Vec2 stand) {
  // Every spawn point lies north of the ridge, ahead of every stand: the bearings never
  // wrap round behind the hunter.
  float left = 180.0f, right = -180.0f;
  for (const hs::Vec2 at : kAnimalSpawnAt) {
    const float bearing = std::atan2(at.x - stand.x, at.y - stand.y) * hs::kRad2Deg;
    left = std::min(left, bearing);
    right = std::max(right, bearing);
  }
  return (left + right) * 0.5f;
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

  auto& surface = w.terrain->add<hs::TerrainSurface>();
  using hs::Color;
  const Look snow{"SNOWENVIR", Color::from_bytes(235, 238, 242),
                  ground_look(hs::GroundKind::snow, {0.69f, 0.72f, 0.77f}, {0.76f, 0.77f, 0.79f},
                              {0.64f, 0.67f, 0.72f}, {0.58f, 0.58f, 0.55f}, {0.4f, 0.39f, 0.38f})};
  const Look forest{
      "FORESTENVIR", Color::from_bytes(88, 122, 60),
      ground_look(hs::GroundKind::forest_floor, {0.27f, 0.38f, 0.16f}, {0.35f, 0.44f, 0.19f},
                  {0.19f, 0.31f, 0.13f}, {0.36f, 0.28f, 0.18f}, {0.42f, 0.4f, 0.37f})};
  const Look desert{"DESERTENVIR", Color::from_bytes(214, 186, 130),
                    ground_look(hs::GroundKind::sand, {0.78f, 0.65f, 0.45f}, {0.86f, 0.74f, 0.53f},
                                {0.56f, 0.49f, 0.4f}, {0.68f, 0.54f, 0.37f}, {0.6f, 0.41f, 0.3f})};
  const SightLanes lanes = hunting_lanes();
  w.snow_root = &environment(engine, snow, ground, surface, lanes);
  w.forest_root = &environment(engine, forest, ground, surface, lanes);
  w.desert_root = &environment(engine, desert, ground, surface, lanes);

  w.snowfalling = &weather(engine, "Snowfalling", hs::ParticleKind::snow, true);
  w.raining = &weather(engine, "Raining", hs::ParticleKind::rain, false);

  w.targets_root = &engine.create_object("Targets_Root");
  animal_spawn_points(engine, *w.targets_root);
  w.player_root = &engine.create_object("Player_Root");
  player_spawn_points(engine, *w.player_root);
  return w;
}

}  // namespace scenes::gameplay
