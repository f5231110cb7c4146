// Ray casts: order, masks, distance limits, what is out of the world, and moved objects.
#include <cmath>

#include "physics/physics_fixture.h"
#include "platform/core/random.h"

namespace {

using hs::Vec3;
using hs::testing::PhysicsTest;
namespace physics = hs::physics;

// The tests cast from the origin along this row. The boxes are 1 deep, so their front faces are
// half a metre nearer than their centres: 4.5 for "near", 9.5 for "ignore-raycast", 14.5 for
// "layer4" and 24.5 for "far". Tests look boxes up by name and may move or change them.
class RaycastTest : public PhysicsTest {
 protected:
  RaycastTest() {
    // A row of boxes along +z, each a different kind of obstacle.
    box("near", {0, 0, 5});
    box("ignore-raycast", {0, 0, 10}, {1, 1, 1}, physics::kIgnoreRaycastLayer);
    box("layer4", {0, 0, 15}, {1, 1, 1}, 4);
    // Two ways of being out of the world: here the collider alone is off, on the next line the
    // whole object. Neither box may turn up in a hit.
    box("disabled", {0, 0, 20}).get_component<hs::BoxCollider>()->set_enabled(false);
    box("inactive", {0, 0, 22}).set_active(false);
    box("far", {0, 0, 25});
  }
  // Keeps the order of the hits, so comparing the result with a list checks the sorting as well as
  // the contents.
  static std::vector<std::string> names(const std::vector<hs::RaycastHit>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.object->name());
    return out;
  }
};

TEST_F(RaycastTest, AllHitsComeNearestFirstWithinMaskAndDistance) {
  struct Case {
    const char* what;
    std::uint32_t mask;
    float max_distance;
    std::vector<std::string> expected;
  };
  // The distances fall between front faces: 12 takes in the one at 9.5 but not the one at 14.5,
  // and 4 ends short of the first at 4.5.
  const std::vector<Case> cases = {
      {"default layers skip layer 2",
       physics::kDefaultLayers,
       physics::kInfinity,
       {"near", "layer4", "far"}},
      {"a mask without 2 and 4", ~(physics::layer_bit(2) | physics::layer_bit(4)), physics::kInfinity, {"near", "far"}},
      {"every layer",
       physics::kAllLayers,
       physics::kInfinity,
       {"near", "ignore-raycast", "layer4", "far"}},
      {"only layer 4", physics::layer_bit(4), physics::kInfinity, {"layer4"}},
      {"stops at the distance", physics::kAllLayers, 12.0f, {"near", "ignore-raycast"}},
      {"nothing in reach", physics::kAllLayers, 4.0f, {}},
  };
  for (const Case& c : cases) {
    auto hits = physics::raycast_all({0, 0, 0}, {0, 0, 1}, c.max_distance, c.mask);
    EXPECT_EQ(names(hits), c.expected) << c.what;
    // The single cast must agree with the full list: its hit is the first name expected, or there
    // is none when the list is empty.
    auto first = physics::raycast({0, 0, 0}, {0, 0, 1}, c.max_distance, c.mask);
    ASSERT_EQ(first.has_value(), !c.expected.empty()) << c.what;
    if (first) {
      EXPECT_EQ(first->object->name(), c.expected.front()) << c.what;
    }
  }
}

TEST_F(RaycastTest, HitCarriesPointNormalDistanceAndCollider) {
  auto hit = physics::raycast({0, 0, 0}, {0, 0, 2});  // direction need not be unit length
  ASSERT_TRUE(hit);
  // The direction has length 2, yet the distance is in world units: 4.5, not 2.25.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
  // The normal points back towards the start of the ray.
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  EXPECT_EQ(hit->collider, engine->find("near")->get_component<hs::BoxCollider>());
  EXPECT_EQ(hit->collider_ref.get(), hit->collider);
  EXPECT_EQ(hit->collider->tag(), "Untagged");
}

TEST_F(RaycastTest, MovedObjectsAreHitWhereTheyNowAre) {
  auto* near = engine->find("near");
  // No step runs before the casts, so the queries themselves must pick up the new position.
  near->transform().set_position({0, 0, 30});  // no physics step in between
  auto hit = physics::raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "layer4");
  EXPECT_EQ(names(physics::raycast_all({0, 0, 0}, {0, 0, 1})),
            (std::vector<std::string>{"layer4", "far", "near"}));

  // A moved parent carries its child's collider along.
  auto& parent = engine->create_object("parent");
  auto& child = engine->create_object("child", &parent);
  child.add<hs::SphereCollider>(0.5f);
  parent.transform().set_position({0, 0, 2});
  hit = physics::raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "child");
  // The sphere's centre moves to z = 2 with its parent, and the radius of 0.5 puts its surface at
  // 1.5.
  EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);

  // Re-enabling brings a collider back; destroying takes it out for good.
  engine->find("ignore-raycast")->set_layer(0);
  // On layer 0 the box is within the default mask, and with "near" at z = 30 and the sphere gone
  // it is the first in the way.
  engine->destroy(&parent);
  step();
  EXPECT_EQ(physics::raycast({0, 0, 0}, {0, 0, 1})->object->name(), "ignore-raycast");
}

// Each change must show in the very next cast, with no step in between.
TEST_F(RaycastTest, CollidersChangeWithLayerShapeAndScale) {
  auto* near = engine->find("near");
  near->set_layer(2);
  EXPECT_EQ(physics::raycast({0, 0, 0}, {0, 0, 1})->object->name(), "layer4");
  near->set_layer(0);
  near->get_component<hs::BoxCollider>()->set_size({1, 1, 3});
  // A depth of 3 around z = 5 puts the front face at 3.5.
  EXPECT_NEAR(physics::raycast({0, 0, 0}, {0, 0, 1})->distance, 3.5f, 1e-3f);
  near->transform().set_local_scale({1, 1, 2});
  // The scale multiplies the size: 3 * 2 makes the box 6 deep, so its face is at 5 - 3 = 2.
  EXPECT_NEAR(physics::raycast({0, 0, 0}, {0, 0, 1})->distance, 2.0f, 1e-3f);
  EXPECT_NEAR(near->get_component<hs::BoxCollider>()->bounds().size.z, 6.0f, 1e-3f);
}

// The ray starts at the centre of the sphere, and leaving it at z = 1 must not count as a hit
// either.
TEST_F(RaycastTest, RayStartingInsideAColliderDoesNotHitIt) {
  sphere("around-origin", {0, 0, 0}, 1.0f);
  auto hit = physics::raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "near");
}

// The trigger stands in front of "near", so the name of the hit tells whether it was counted.
TEST_F(RaycastTest, TriggersAreHitUnlessIgnored) {
  auto& t = box("trigger", {0, 0, 2});
  t.get_component<hs::BoxCollider>()->set_trigger(true);
  EXPECT_EQ(physics::raycast({0, 0, 0}, {0, 0, 1})->object->name(), "trigger");
  EXPECT_EQ(physics::raycast({0, 0, 0}, {0, 0, 1}, physics::kInfinity, physics::kDefaultLayers,
                             physics::Triggers::ignore)
                ->object->name(),
            "near");
}

TEST_F(PhysicsTest, TerrainRaysMeetTheSampledHeight) {
  // Shifted on all three axes, so a sampler or collider that leaves out the object's position
  // gives itself away. The terrain covers x from -20 to 108 and z from 10 to 138.
  auto& t = terrain(hills(), {-20, -3, 10});
  auto* terrain = t.get_component<hs::Terrain>();
  EXPECT_EQ(hs::Terrain::active(), terrain);
  // A fixed seed gives the same 200 spots on each run.
  hs::random::seed(7);
  for (int i = 0; i < 200; ++i) {
    // Stays at least 1 m inside the edges, so each ray has ground below it.
    const Vec3 at{hs::random::range(-19.0f, 107.0f), 50, hs::random::range(11.0f, 137.0f)};
    auto hit = physics::raycast(at, {0, -1, 0});
    ASSERT_TRUE(hit) << at.x << "," << at.z;
    EXPECT_NEAR(hit->point.y, terrain->sample_height(at), 2e-3f) << at.x << "," << at.z;
    EXPECT_GT(hit->normal.y, 0.5f);
  }
  // Outside the terrain the height is the nearest edge's.
  EXPECT_FLOAT_EQ(terrain->sample_height({-100, 0, 10}), terrain->sample_height({-20, 0, 10}));
  // Switching the object off must take away both the active terrain and its collider; the ray
  // below starts over ground it used to cover.
  t.set_active(false);
  EXPECT_EQ(hs::Terrain::active(), nullptr);
  EXPECT_FALSE(physics::raycast({0, 50, 50}, {0, -1, 0}));
}

// The collider is added while its object has no terrain yet. By the step it must have found one,
// without logging a complaint.
TEST_F(PhysicsTest, TerrainColliderMayComeBeforeItsTerrain) {
  auto& o = engine->create_object("Terrain");
  o.add<hs::TerrainCollider>();
  o.add<hs::Terrain>(hills());
  step();
  auto hit = hs::physics::raycast({10, 50, 10}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, o.get_component<hs::Terrain>()->sample_height({10, 0, 10}), 2e-3f);
  EXPECT_FALSE(log.contains("needs a Terrain"));

  // With no terrain by the time of the step, the warning appears and names the object.
  engine->create_object("bare").add<hs::TerrainCollider>();
  step();
  EXPECT_TRUE(log.contains("TerrainCollider on \"bare\" needs a Terrain"));
}

}  // namespace

// A cast given a NaN in its origin, direction or distance finds nothing.
TEST_F(RaycastTest, NumbersThatAreNotNumbersAreRefused) {
  const float nan = std::nanf("");
  EXPECT_FALSE(physics::raycast({nan, 0, 0}, {0, 0, 1}));
  EXPECT_FALSE(physics::raycast({0, 0, 0}, {0, nan, 1}));
  EXPECT_TRUE(physics::raycast_all({0, 0, 0}, {0, 0, 1}, nan).empty());
  auto* near = engine->find("near");
  // The bad position is reported by name in the log, and a later valid one must bring the box
  // back: centred at z = 7, its face is at 6.5.
  near->transform().set_position({nan, 0, 5});
  step(2);  // a physics step
  EXPECT_TRUE(log.contains("\"near\" was moved to a position that is not a number"));
  near->transform().set_position({0, 0, 7});
  EXPECT_NEAR(physics::raycast({0, 0, 0}, {0, 0, 1})->distance, 6.5f, 1e-3f) << "recovers";
}
