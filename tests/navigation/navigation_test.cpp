// Navigation agents on a terrain: reaching, stopping, pausing, disabling, going around.
#include "platform/navigation/navigation.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "physics/physics_fixture.h"
#include "platform/core/log.h"
#include "platform/navigation/mesh_cache.h"
#include "platform/navigation/navigation_system.h"

namespace {

using hs::Vec3;
namespace navigation = hs::navigation;

// Measures over the ground plane and leaves height out, so points on a slope compare by x and z
// alone: (0, 5, 0) and (3, 9, 4) are 5 apart.
float flat_distance(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// The constructor puts up the terrain but not the mesh. A test places its obstacles first and then
// calls build(), because the mesh is made from what the scene holds at that moment.
class NavigationTest : public hs::testing::PhysicsTest {
 protected:
  NavigationTest() {
    // 65 samples a side over 128 m, with a corner at the origin, so x and z from 0 to 128 are on
    // the terrain.
    auto& t = terrain(hills(65, 128.0f));
    ground = t.get_component<hs::Terrain>();
  }
  // Takes x and z from the given point and replaces its y with the terrain height plus 0.5. The
  // position is set before the component is added, so the agent starts out at its place.
  hs::NavMeshAgent& agent(const std::string& name, Vec3 at) {
    auto& o = engine->create_object(name);
    o.transform().set_position({at.x, ground->sample_height(at) + 0.5f, at.z});
    return o.add<hs::NavMeshAgent>();
  }
  // The assertion returns from this helper alone; the calling test carries on with the failure
  // recorded.
  void build() {
    report = navigation::build_for_scene(*engine);
    ASSERT_TRUE(report.ok);
  }
  // Turns seconds into a frame limit at 60 a second, so 3 allows 180 frames and 40 allows 2400.
  // The condition is a callback, which lets a test also gather measurements while it waits.
  bool walk_until(const std::function<bool()>& done, float seconds) {
    return engine->run_until(done, static_cast<int>(seconds * 60), hs::testing::kStep);
  }
  hs::Terrain* ground = nullptr;
  navigation::BuildReport report;
};

TEST_F(NavigationTest, AgentReachesItsDestinationAndStopsAtTheStoppingDistance) {
  build();
  EXPECT_GT(report.polygons, 0);
  auto& a = agent("deer", {10, 0, 10});
  EXPECT_TRUE(a.is_on_nav_mesh());
  a.speed = 5;
  a.stopping_distance = 2;
  // The height is sampled at the same x and z, so the destination lies on the surface.
  const Vec3 target{90, ground->sample_height({90, 0, 100}), 100};
  ASSERT_TRUE(a.set_destination(target));
  EXPECT_TRUE(walk_until([&] { return a.velocity().length() > 4.0f; }, 3)) << "gets up to speed";
  // Keeps the largest gap seen at any check along the way; a look at the end alone would miss a
  // dip or a hop in the middle.
  float worst_height = 0;
  EXPECT_TRUE(walk_until(
      [&] {
        const Vec3 p = a.transform().position();
        worst_height = std::max(worst_height, std::fabs(p.y - ground->sample_height(p)));
        // Both parts are needed: low speed alone also fits an agent that is stuck, and a short
        // remaining distance alone fits one that is still braking.
        return a.velocity().length() < 0.01f && a.remaining_distance() <= 2.0f;
      },
      40));
  const Vec3 p = a.transform().position();
  // The agent halts short of the target by its stopping distance, so anything from 1.65 to 2.35
  // passes.
  EXPECT_NEAR(flat_distance(p, target), 2.0f, 0.35f);
  EXPECT_LT(worst_height, 0.05f) << "walks on the terrain's surface";
  EXPECT_GT(hs::angle_between(a.transform().rotation(), hs::Quat::identity()), 1.0f)
      << "turned to walk";
  // Another 60 steps after coming to rest catch an agent that creeps on or circles its target.
  step(60);
  EXPECT_NEAR(flat_distance(a.transform().position(), p), 0.0f, 0.01f) << "and stays there";
}

// The destination is given once, at the start. Each hold has to leave it in place, since the agent
// is expected to walk on afterwards without being told again.
TEST_F(NavigationTest, StopPauseAndDisableHoldTheAgent) {
  build();
  auto& a = agent("boar", {10, 0, 10});
  a.set_destination({100, 0, 100});
  step(60);
  const Vec3 moving = a.transform().position();
  // Proves the agent was really walking; one that never moved would pass the checks for holding
  // still.
  EXPECT_GT(flat_distance(moving, {10, 0, 10}), 2.0f);

  a.stop();
  step(30);
  const Vec3 stopped = a.transform().position();
  // The 0.3 allows a little slide, well below the more than 1 that the same 30 steps cover after
  // resume().
  EXPECT_LT(flat_distance(stopped, moving), 0.3f) << "stops at once";
  EXPECT_NEAR(a.velocity().length(), 0.0f, 1e-3f);
  a.resume();
  step(30);
  EXPECT_GT(flat_distance(a.transform().position(), stopped), 1.0f);

  engine->time().time_scale = 0;
  const Vec3 paused = a.transform().position();
  step(30);
  // Compared exactly, unlike after stop(): with time at a standstill not even a small slide is
  // accepted.
  EXPECT_EQ(a.transform().position(), paused);
  // Time has to run again before the next part, or the walk expected at the end could not happen.
  engine->time().time_scale = 1;

  a.set_enabled(false);
  // A disabled agent leaves the mesh at once, with no step in between, and is back on it as soon
  // as it is enabled.
  EXPECT_FALSE(a.is_on_nav_mesh());
  const Vec3 disabled = a.transform().position();
  step(30);
  EXPECT_EQ(a.transform().position(), disabled);
  a.set_enabled(true);
  EXPECT_TRUE(a.is_on_nav_mesh());
  step(30);
  EXPECT_GT(flat_distance(a.transform().position(), disabled), 1.0f)
      << "walks on to its destination";
}

// The wall covers x 38 to 42 and z 10 to 70. Start and goal both lie at z = 40, so the straight
// line runs through its middle and the agent must detour about 30 to one of its ends.
TEST_F(NavigationTest, AgentsGoAroundStillCollidersAndFollowTeleports) {
  // A long wall across the way; the mesh is built with it.
  box("wall", {40, ground->sample_height({40, 0, 40}), 40}, {4, 30, 60});
  build();
  auto& a = agent("wolf", {20, 0, 40});
  a.set_destination({60, 0, 40});
  bool entered_wall = false;
  EXPECT_TRUE(walk_until(
      [&] {
        const Vec3 p = a.transform().position();
        // Tests the agent's centre against the wall's footprint. The |= remembers a single entry,
        // even if the agent comes out again before the wait ends.
        entered_wall |= std::fabs(p.x - 40) < 2.0f && std::fabs(p.z - 40) < 30.0f;
        return flat_distance(p, {60, 0, 40}) < 0.5f;
      },
      60));
  EXPECT_FALSE(entered_wall);

  // Moving the object by code puts the agent there.
  a.object().transform().set_position({100, 0, 100});
  // The step gives the agent a chance to act on the move; without it the check would just read
  // back the position set above. The y of 0 is some 3.7 below the surface there, and the agent
  // must still find the mesh.
  step();
  EXPECT_LT(flat_distance(a.transform().position(), {100, 0, 100}), 0.5f);
  EXPECT_TRUE(a.is_on_nav_mesh());
}

TEST_F(NavigationTest, AgentFarFromTheMeshIsOffItAndSaysSo) {
  // An agent enabled before the mesh exists joins it when it is built.
  auto& early = agent("early", {30, 0, 30});
  EXPECT_FALSE(early.is_on_nav_mesh());
  build();
  EXPECT_TRUE(early.is_on_nav_mesh());

  auto& o = engine->create_object("lost");
  // Far beyond the terrain, which ends at 128, so there is no mesh near enough to join.
  o.transform().set_position({500, 0, 500});
  auto& a = o.add<hs::NavMeshAgent>();
  EXPECT_FALSE(a.is_on_nav_mesh());
  EXPECT_FALSE(a.set_destination({20, 0, 20}));
  EXPECT_TRUE(log.contains("\"lost\" is not close to the navigation mesh"));
  // Taking the mesh away while agents live must leave them off it and at rest.
  navigation::clear(*engine);
  EXPECT_FALSE(early.is_on_nav_mesh());
  EXPECT_NEAR(early.velocity().length(), 0.0f, 1e-6f);
}

}  // namespace

namespace {

// Uses no fixture, so it resets the run state, silences the log and creates the engine itself.
TEST(NavigationSceneTest, SceneBuilderBuildsTheMeshBeforeItsObjectsAreEnabled) {
  hs::reset_run_state();
  hs::log_set_echo(false);
  hs::Engine engine;
  // Declared outside the builder, which fills it by reference while load_scene_now runs.
  navigation::BuildReport report;
  engine.set_build_list({{"play", [&](hs::Engine& e, hs::Scene&) {
                            auto& ground = e.create_object("Terrain");
                            ground.add<hs::Terrain>(hs::testing::PhysicsTest::hills());
                            ground.add<hs::TerrainCollider>();
                            auto& rock = e.create_object("rock");
                            rock.transform().set_position({30, 5, 30});
                            rock.add<hs::BoxCollider>(Vec3{6, 20, 6});
                            auto& deck =
                                e.create_object("deck");  // a low platform, walkable on top
                            // The box is 1 high around y = 9.5, so its top is at 10, the height
                            // expected of the nearest point below.
                            deck.transform().set_position({70, 9.5f, 70});
                            deck.add<hs::BoxCollider>(Vec3{10, 1, 10});
                            auto& deer = e.create_object("deer");
                            deer.transform().set_position({10, 5, 10});
                            deer.add<hs::NavMeshAgent>();
                            // Comes after the terrain, rock and deck are created, so that the mesh
                            // takes them in.
                            report = navigation::build_for_scene(e);
                          }}});
  engine.load_scene_now("play");
  EXPECT_TRUE(report.ok);
  auto* deer = engine.find("deer")->get_component<hs::NavMeshAgent>();
  EXPECT_TRUE(deer->is_on_nav_mesh());
  // The rock reaches 3 to each side of its centre, so a search radius of 1 from there cannot get
  // to the ground around it.
  EXPECT_FALSE(navigation::nearest_point(engine, {30, 5, 30}, 1.0f))
      << "the rock is not walkable ground";
  EXPECT_TRUE(navigation::nearest_point(engine, {20, 5, 20}, 3.0f));
  // The ground lies about 4 below the deck here; a radius of 0.5 leaves the deck's top as the one
  // surface that can answer.
  auto on_deck = navigation::nearest_point(engine, {70, 10, 70}, 0.5f);
  ASSERT_TRUE(on_deck);
  EXPECT_NEAR(on_deck->y, 10.0f, 0.3f);
  // The echo setting outlives this test, so it is put back for those that follow.
  hs::log_set_echo(true);
}

}  // namespace

namespace {

// Every tile's bytes in tile order: two builds that agree here give agents the same paths.
std::string mesh_bytes(hs::Engine& engine) {
  const dtNavMesh* mesh = engine.system<hs::NavigationSystem>()->mesh();
  std::string bytes;
  // Walks all tile slots, used or not; a slot without a header holds no tile and is skipped.
  for (int i = 0; i < mesh->getMaxTiles(); ++i)
    if (const dtMeshTile* tile = mesh->getTile(i); tile && tile->header)
      bytes.append(reinterpret_cast<const char*>(tile->data), static_cast<size_t>(tile->dataSize));
  return bytes;
}

// Replays rely on the animals walking the same paths, so the mesh built on many threads
// must come out byte for byte as the one built on a single thread, whatever thread takes
// which tile.
TEST_F(NavigationTest, MeshIsTheSameWhateverTheThreadsThatBuildIt) {
  // Sets twelve rocks in a grid of 4 by 3 with widths of 3, 4 and 5, so tiles differ in content.
  // Rock 5, for example, stands at x = 37, z = 47.
  for (int i = 0; i < 12; ++i) {
    auto& rock = engine->create_object("rock" + std::to_string(i));
    rock.transform().set_position(
        {10.0f + static_cast<float>(i % 4) * 27, 8, 12.0f + static_cast<float>(i / 4) * 35});
    rock.add<hs::BoxCollider>(Vec3{3.0f + static_cast<float>(i % 3), 12, 4});
  }
  navigation::BuildSettings settings;
  settings.tile_size = 32;  // many small tiles, so the threads interleave
  settings.threads = 1;
  ASSERT_TRUE(navigation::build_for_scene(*engine, settings).ok);
  const std::string single = mesh_bytes(*engine);
  // Without this, two empty meshes would compare as equal.
  ASSERT_FALSE(single.empty());
  for (int threads : {2, 3, 8}) {
    settings.threads = threads;
    ASSERT_TRUE(navigation::build_for_scene(*engine, settings).ok);
    // Compares inside EXPECT_TRUE, so a mismatch does not print both meshes byte by byte.
    EXPECT_TRUE(mesh_bytes(*engine) == single) << threads << " threads built another mesh";
  }
}

// A store in memory that counts what it is asked, and can be made to hand back changed bytes.
class CountingStore final : public navigation::MeshStore {
 public:
  // Counts misses as well as hits, and hands out a copy, so the caller cannot alter the stored
  // bytes.
  std::optional<std::vector<std::uint8_t>> load(std::uint64_t key) override {
    ++loads;
    auto found = files.find(key);
    if (found == files.end()) return std::nullopt;
    return found->second;
  }
  // Replaces whatever the key held before, which is how a damaged entry gets overwritten.
  void save(std::uint64_t key, std::span<const std::uint8_t> bytes) override {
    ++saves;
    files[key].assign(bytes.begin(), bytes.end());
  }
  std::map<std::uint64_t, std::vector<std::uint8_t>> files;
  int loads = 0, saves = 0;
};

// Adds a row of six rocks at z = 40, from x = 20 to 95 in steps of 15, for the mesh to go around.
// The mesh itself is left to build_with().
class NavigationCacheTest : public NavigationTest {
 protected:
  NavigationCacheTest() {
    for (int i = 0; i < 6; ++i) {
      auto& rock = engine->create_object("rock" + std::to_string(i));
      rock.transform().set_position({20.0f + static_cast<float>(i) * 15, 8, 40});
      rock.add<hs::BoxCollider>(Vec3{4, 12, 4});
    }
  }
  // Varies just the two places a mesh can be kept; a null store means none. All other settings
  // stay at their defaults, so they cannot change the key between builds.
  navigation::BuildReport build_with(bool memory, navigation::MeshStore* store) {
    navigation::BuildSettings s;
    s.keep_in_memory = memory;
    s.store = store;
    return navigation::build_for_scene(*engine, s);
  }
};

// The second load of the same world takes the mesh from memory, a new run from the store,
// and every one of them is the very mesh a fresh build makes.
TEST_F(NavigationCacheTest, SameWorldGetsItsMeshBackByteForByte) {
  // Made with neither memory nor store, this is the reference for the bytes and the key. It must
  // leave nothing behind, since the next build is expected to be a real one.
  const navigation::BuildReport fresh = build_with(false, nullptr);
  ASSERT_TRUE(fresh.ok);
  const std::string built = mesh_bytes(*engine);
  CountingStore store;

  const navigation::BuildReport first = build_with(true, &store);
  EXPECT_EQ(first.source, navigation::MeshSource::built);
  EXPECT_EQ(first.key, fresh.key);
  EXPECT_EQ(store.saves, 1);
  const navigation::BuildReport again = build_with(true, &store);
  EXPECT_EQ(again.source, navigation::MeshSource::memory);
  EXPECT_EQ(again.polygons, fresh.polygons);
  EXPECT_TRUE(mesh_bytes(*engine) == built);

  // A new run remembers nothing; the store still has the mesh.
  const navigation::BuildReport next_run = build_with(false, &store);
  // Memory was filled by the builds above, but keep_in_memory is off here, so the mesh has to come
  // from the store.
  EXPECT_EQ(next_run.source, navigation::MeshSource::store);
  EXPECT_EQ(store.saves, 1) << "a mesh read from the store is not written again";
  EXPECT_TRUE(mesh_bytes(*engine) == built);
}

TEST_F(NavigationCacheTest, ChangedWorldIsBuiltAgain) {
  CountingStore store;
  const navigation::BuildReport first = build_with(true, &store);
  // Moves rock 3 from (65, 8, 40), which changes the geometry and with it the key.
  engine->find("rock3")->transform().set_position({70, 8, 60});
  const navigation::BuildReport moved = build_with(true, &store);
  EXPECT_NE(moved.key, first.key);
  EXPECT_EQ(moved.source, navigation::MeshSource::built);
  // The changed world is saved under its own key, beside the first mesh.
  EXPECT_EQ(store.files.size(), 2u);
}

// A kept file that is cut short, has a flipped byte or belongs to another world is never
// used: the mesh is built again, and the store gets the good one back.
TEST_F(NavigationCacheTest, DamagedStoredMeshIsRebuiltAndReplaced) {
  CountingStore store;
  const navigation::BuildReport first = build_with(false, &store);
  const std::string built = mesh_bytes(*engine);
  // A copy, because the entry in the store is overwritten in each round below.
  const std::vector<std::uint8_t> good = store.files.at(first.key);
  struct Damage {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> apply;
  };
  const Damage damages[] = {
      {"cut short", [](auto& b) { b.resize(b.size() / 2); }},
      {"empty", [](auto& b) { b.clear(); }},
      {"a byte flipped", [](auto& b) { b[b.size() / 3] ^= 0x40; }},
      {"another world's", [&](auto& b) { b = navigation::encode_tiles(first.key + 1, {}); }},
  };
  for (const Damage& d : damages) {
    // Starts from the good bytes each time, so the damages do not pile up.
    std::vector<std::uint8_t> bad = good;
    d.apply(bad);
    store.files[first.key] = bad;
    // Hides the fixture's log with a new capture for each round, so a message from an earlier
    // round cannot satisfy the check.
    hs::LogCapture log;
    const navigation::BuildReport r = build_with(false, &store);
    EXPECT_TRUE(r.ok) << d.what;
    EXPECT_EQ(r.source, navigation::MeshSource::built) << d.what;
    EXPECT_TRUE(mesh_bytes(*engine) == built) << d.what;
    // Equality with the first saved bytes also shows that encoding the same mesh again gives the
    // same file.
    EXPECT_TRUE(store.files.at(first.key) == good) << d.what;
    EXPECT_TRUE(log.contains("is unusable")) << d.what;
  }
}

}  // namespace
