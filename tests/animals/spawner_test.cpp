// The spawner keeps up to MaxObject objects alive at whole-metre spots of its area while
// the hunter is near.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "animals/EnemySpawner.h"
#include "common/engine_fixture.h"
#include "physics/physics_fixture.h"

namespace {

class SpawnerTest : public hs::testing::PhysicsTest {
 protected:
  // The ground's top lies at y = 0 and the spawner hangs at y = 5, so an object found at height 0
  // was put on the ground and not left at the spawner's own height.
  SpawnerTest() {
    box("Ground", {0, -0.5f, 0}, {200, 1, 200});
    auto& o = engine->create_object("Spawner");
    o.transform().set_position({20, 5, 30});
    // The scale is the spawn area: 10 wide in x and 6 deep in z. The x value is also the distance
    // within which the player wakes the spawner.
    o.transform().set_local_scale({10, 1, 6});
    spawner = &o.add<EnemySpawner>();
    spawner->TimeSpawn = 0.05f;
    spawner->MaxObject = 4;
    spawner->Objectman.push_back(
        {"Wanderer", [](hs::SceneObject& root) { root.set_name("Wanderer"); }});
    player = &engine->create_object("Player");
    player->set_tag("Player");
  }
  hs::SceneObject* player = nullptr;
  EnemySpawner* spawner = nullptr;
};

// The limit is strict: at exactly 10 the spawner stays idle, at 9.9 it runs.
TEST_F(SpawnerTest, SpawnsOnlyWithTheHunterInsideItsWidth) {
  player->transform().set_position({30, 5, 30});  // exactly 10 away
  step(60);
  EXPECT_FALSE(spawner->OnActive);
  EXPECT_TRUE(spawner->spawnList.empty());
  player->transform().set_position({29.9f, 5, 30});
  step(30);
  EXPECT_TRUE(spawner->OnActive);
  EXPECT_FALSE(spawner->spawnList.empty());
}

TEST_F(SpawnerTest, PlacesWholeMetreOffsetsOnTheGroundAndNeverMoreThanMaxObject) {
  player->transform().set_position({20, 5, 30});
  std::set<int> xs, zs;
  // Sixty rounds of four objects give 240 placements, enough to expect both ends of each range to
  // turn up.
  for (int round = 0; round < 60; ++round) {
    step(20);
    ASSERT_LE(spawner->spawnList.size(), 4u);
    for (auto& o : spawner->spawnList) {
      hs::Vec3 p = o->transform().position();
      float dx = p.x - 20, dz = p.z - 30;
      // Exact comparison works because whole offsets from 20 and 30 have no rounding error in a
      // float.
      EXPECT_EQ(dx, std::round(dx));
      EXPECT_EQ(dz, std::round(dz));
      xs.insert(static_cast<int>(dx));
      zs.insert(static_cast<int>(dz));
      EXPECT_NEAR(p.y, 0.0f, 1e-3f) << "on the ground";
      EXPECT_EQ(o->transform().rotation(), hs::Quat::identity());
    }
    // The list must be full again 20 steps after the previous round destroyed its objects, so
    // destroyed entries may not go on holding places.
    EXPECT_EQ(spawner->spawnList.size(), 4u);
    // Removing them frees their places.
    for (auto& o : spawner->spawnList) engine->destroy(o.get());
  }
  // Offsets run from minus half the size up to, but not including, plus half: a width of 10 gives
  // -5 to 4 and a depth of 6 gives -3 to 2.
  EXPECT_EQ(*xs.begin(), -5);
  EXPECT_EQ(*xs.rbegin(), 4);
  EXPECT_EQ(*zs.begin(), -3);
  EXPECT_EQ(*zs.rbegin(), 2);
}

TEST_F(SpawnerTest, WithoutPlayerEnterItIsAlwaysActive) {
  // With this flag off the player's distance no longer counts, so even 500 metres away the spawner
  // works.
  spawner->PlayerEnter = false;
  player->transform().set_position({500, 0, 500});
  step(10);
  EXPECT_TRUE(spawner->OnActive);
  EXPECT_FALSE(spawner->spawnList.empty());
}

}  // namespace
