// Spawning the mission's animals on distinct spawn points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "common/engine_fixture.h"
#include "core/GlobalScripts.h"
#include "missions/LevelsContoller_Tarn.h"
#include "missions/Timer.h"
#include "missions/gameplay_fixture.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/model_asset.h"
#include "platform/render/render.h"
#include "platform/services/files.h"
#include "scenes/gameplay/nav_mesh_baker.h"

namespace {

using Controller = LevelsContoller_Tarn;

TEST(FreeSpawnPoint, DrawnPointElseNextFreeAfterElseBefore) {
  struct Case {
    std::vector<int> allocated;
    int drawn;
    int expected;
  } cases[] = {
      {{0, 0, 0}, 1, 1},        // free: used as drawn
      {{0, 1, 1, 0, 0}, 1, 3},  // taken: nearest free after it
      {{0, 0, 1, 1, 1}, 3, 1},  // nothing free after: nearest free before it
      {{1, 1, 1}, 2, -1},       // every point taken
      {{}, 0, -1},              // no spawn points at all
  };
  for (const Case& c : cases)
    EXPECT_EQ(Controller::FreeSpawnPoint(c.allocated, c.drawn), c.expected);
}

class SpawnTest : public hs::testing::EngineTest {
 protected:
  // A level controller for mission 0 with `points` spawn points asking for `count` animals.
  Controller& build(int points, int count) {
    auto& timer_obj = engine->create_object("Timer");
    timer_obj.add<Timer>();
    auto& root = engine->create_object("Targets_Root");
    for (int i = 0; i < points; ++i) {
      auto& p = engine->create_object("P" + std::to_string(i), &root);
      p.transform().set_position({static_cast<float>(i) * 10, 0, 0});
    }
    // Wired while inactive, as a scene wires it before its first start step.
    auto& holder = engine->create_object("Levels");
    holder.set_active(false);
    auto& c = holder.add<Controller>();
    c.Targets_Root = hs::Ref<hs::SceneObject>(&root);
    c.TargetCount = {count};
    c.TimeCount = {90};
    c.TargetsObject = {hs::Template{"Animal", [](hs::SceneObject& o) { o.set_name("Animal"); }}};
    holder.set_active(true);
    step();
    return c;
  }
  std::multiset<float> animal_xs() {
    std::multiset<float> xs;
    for (auto& o : engine->objects())
      if (o->name() == "Animal" && !o->destroy_pending()) xs.insert(o->transform().position().x);
    return xs;
  }
};

TEST_F(SpawnTest, TenAnimalsOnTenPointsTakeEveryPointOnce) {
  Controller& c = build(10, 10);
  std::multiset<float> xs = animal_xs();
  ASSERT_EQ(xs.size(), 10u);
  EXPECT_EQ(std::set<float>(xs.begin(), xs.end()).size(), 10u);
  EXPECT_EQ(c.isallocated, std::vector<int>(10, 1));
  EXPECT_FLOAT_EQ(Timer::TimeManager_Tarn.get()->time, 90.0f);
}

TEST_F(SpawnTest, NoAnimalsStillBuildsTheSpawnLists) {
  Controller& c = build(4, 0);
  EXPECT_TRUE(animal_xs().empty());
  EXPECT_EQ(c.RandomPostions.size(), 4u);
  EXPECT_EQ(c.isallocated, std::vector<int>(4, 0));
  EXPECT_EQ(log.count_containing("not spawned"), 0);
}

TEST_F(SpawnTest, MoreAnimalsThanPointsStopsWhenEveryPointIsTaken) {
  build(3, 5);
  EXPECT_EQ(animal_xs().size(), 3u);
  EXPECT_EQ(log.count_containing("every spawn point is taken, 2 of 5 animals not spawned"), 1);
}

class SpawnSceneTest : public hs_test::GameplayTest {};

TEST_F(SpawnSceneTest, EachLoadStartsWithEveryPointFreeAndUsesTheSamePoints) {
  load(13);  // the largest mission
  int targets = levels().TargetCount[13];
  auto first_points = levels().RandomPostions.size();
  int used = 0;
  for (int a : levels().isallocated) used += a;
  EXPECT_EQ(used, targets);
  EXPECT_GE(static_cast<int>(first_points), targets);
  EXPECT_EQ(engine->find_all_with_tag("Predator").size(), static_cast<size_t>(targets));
  // Every spawn point stands on the navigation mesh, so the animals can walk from it.
  for (auto& point : levels().RandomPostions)
    EXPECT_TRUE(hs::navigation::nearest_point(*engine, point->transform().position(), 3.0f))
        << point->name();

  load(13);
  used = 0;
  for (int a : levels().isallocated) used += a;
  EXPECT_EQ(used, targets);
  EXPECT_EQ(levels().RandomPostions.size(), first_points);
}

// The ground and everything under an environment root: trees, rocks, bushes.
bool is_scenery(const hs::SceneObject& o) {
  const hs::SceneObject* top = &o;
  while (top->parent_object()) top = top->parent_object();
  const std::string& name = top->name();
  return name == "Terrain" || name == "SNOWENVIR" || name == "FORESTENVIR" || name == "DESERTENVIR";
}

// The hunter never walks: from each mission's stand, every spawn point (and the ground an
// animal wanders over beside it) must be in sight over the terrain and past the trees and
// rocks of each environment, or an animal spawned there can never be found.
TEST_F(SpawnSceneTest, EveryStandOverlooksEverySpawnPoint) {
  for (int mode : {0, 1, 2}) {
    load(0, mode);
    const hs::Terrain& ground = *engine->find("Terrain")->get_component<hs::Terrain>();
    const hs::Vec3 around[] = {{0, 0, 0}, {15, 0, 0}, {-15, 0, 0}, {0, 0, 15}, {0, 0, -15}};
    int blocked = 0;
    for (auto& stand : levels().PlayerPostions)
      for (auto& point : levels().RandomPostions)
        for (const hs::Vec3& offset : around) {
          const hs::Vec3 from = stand->transform().position() + hs::Vec3{0, 1.6f, 0};  // the eye
          hs::Vec3 to = point->transform().position() + offset;
          to.y = ground.sample_height(to) + 1.0f;  // an animal's shoulder
          const float d = hs::distance(from, to);
          auto hit = hs::physics::raycast(from, (to - from) / d, d, hs::physics::kDefaultLayers,
                                          hs::physics::Triggers::ignore);
          // Animals may stand in the way; the land and what grows on it may not.
          const bool scenery = hit && hit->object && is_scenery(*hit->object);
          if (scenery && ++blocked <= 5)
            ADD_FAILURE() << "environment " << mode << ": " << stand->name() << " cannot see "
                          << point->name() << " + (" << offset.x << ", " << offset.z
                          << "): " << hit->object->name() << " " << hit->distance
                          << " m out is in the way";
        }
    EXPECT_EQ(blocked, 0) << "environment " << mode;
  }
}

// The hunter stands in the mission's own stand, drawn from the generated model; the other
// missions' stands are not put up.
TEST_F(SpawnSceneTest, TheHunterStandsInTheMissionsStand) {
  load(4);
  step();  // the stand goes up as the mission starts and takes its model the frame after
  int standing = 0;
  for (auto& point : levels().PlayerPostions) {
    hs::Transform* stand = point->transform().find("Stand");
    ASSERT_NE(stand, nullptr) << point->name();
    if (!stand->object().active_self()) continue;
    ++standing;
    auto* look = stand->object().get_component<hs::MeshRenderer>();
    ASSERT_NE(look, nullptr);
    ASSERT_TRUE(look->draws_model());
    EXPECT_EQ(look->model->name, "stand");
    EXPECT_LT(
        hs::distance(point->transform().position(), engine->find("Player")->transform().position()),
        0.5f);
  }
  EXPECT_EQ(standing, 1);
  EXPECT_EQ(log.count_containing("cannot be loaded"), 0);
}

float heading(hs::Vec3 direction) {
  return std::atan2(direction.x, direction.z) * hs::kRad2Deg;
}

// Every spawn point lies in the valley ahead of the ridge, so bearings to them never wrap
// round behind the hunter.
float middle_of_spawn_points(hs::Vec3 eye, const std::vector<hs::Ref<hs::SceneObject>>& points) {
  float left = 180.0f, right = -180.0f;
  for (const auto& p : points) {
    const float bearing = heading(p->transform().position() - eye);
    left = std::min(left, bearing);
    right = std::max(right, bearing);
  }
  return (left + right) * 0.5f;
}

// The hunter looks out the way his stand faces, into the middle of where the animals come
// from, and keeps that heading once the hunt runs: the stands at the ends of the rows
// face visibly different ways.
TEST_F(SpawnSceneTest, TheHunterFacesTheMiddleOfTheSpawnPointsFromEveryStand) {
  for (int mission : {0, 4, 12, 29}) {
    load(mission, 1);
    for (int i = 0; i < 30; ++i) step();
    const hs::Camera* eye = hs::main_camera();
    ASSERT_NE(eye, nullptr);
    const hs::Vec3 at = eye->transform().position();
    const float expected = middle_of_spawn_points(at, levels().RandomPostions);
    EXPECT_NEAR(heading(eye->forward()), expected, 0.5f) << "mission " << mission;
    const hs::SceneObject& stand = *levels().PlayerPostions[static_cast<size_t>(mission)];
    EXPECT_NEAR(heading(stand.transform().forward()), expected, 0.5f) << "mission " << mission;
    EXPECT_LT(
        hs::distance(stand.transform().position(), engine->find("Player")->transform().position()),
        0.5f);
  }
}

// The navigation mesh of the hunting ground is built once: a restart of the mission finds
// it in memory, and it is kept in the data folder for the next start of the game.
TEST_F(SpawnSceneTest, RestartTakesTheKeptNavigationMesh) {
  load(0, 1);
  const hs::navigation::BuildReport first =
      engine->find("NavMesh")->get_component<scenes::gameplay::NavMeshBaker>()->report;
  ASSERT_TRUE(first.ok);
  const std::uint64_t key = first.key;
  EXPECT_NE(first.source, hs::navigation::MeshSource::memory);
  EXPECT_TRUE(hs::data_file_exists(scenes::gameplay::DataFolderMeshStore::file_name(key)));
  load(3, 1);
  const auto& again = engine->find("NavMesh")->get_component<scenes::gameplay::NavMeshBaker>();
  EXPECT_EQ(again->report.source, hs::navigation::MeshSource::memory);
  EXPECT_EQ(again->report.key, key);
  EXPECT_EQ(again->report.polygons, first.polygons);
}

}  // namespace
