// Rigid bodies and the character body.
#include <cmath>

#include "physics/physics_fixture.h"
#include "platform/core/random.h"

namespace {

using hs::Vec3;
using hs::testing::PhysicsTest;

// The crate falls freely while the bridge hangs in the air as a kinematic body without gravity;
// later the bridge is released and must fall too.
TEST_F(PhysicsTest, RigidBodyFallsLandsAndStopsBeingKinematicOnRequest) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20});
  auto& crate = box("crate", {0, 5, 0});
  auto& body = crate.add<hs::Rigidbody>(1.0f);
  auto& held = box("bridge", {5, 5, 0});
  auto& bridge = held.add<hs::Rigidbody>(10.0f);
  bridge.set_kinematic(true);
  bridge.set_use_gravity(false);

  engine->run_frames(30, 0.02f);  // 0.6 s
  const float fallen = 5 - crate.transform().position().y;
  // Free fall over 0.6 s is 0.5 * 9.81 * 0.36, about 1.77 m. The tolerance covers the difference
  // between stepped motion and the exact formula.
  EXPECT_NEAR(fallen, 0.5f * 9.81f * 0.6f * 0.6f, 0.15f);
  EXPECT_LT(body.velocity().y, -5.0f);
  EXPECT_FLOAT_EQ(held.transform().position().y, 5.0f);

  engine->run_frames(100, 0.02f);
  // The ground's top is at y = 0 and the crate is 1 m high, so its centre rests at 0.5.
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << "rests on the ground";
  EXPECT_NEAR(body.velocity().length(), 0.0f, 0.05f);

  // Both settings were changed to hold the bridge, so both are undone. Half a second of fall is
  // then about 1.2 m, enough to pass below 4.
  bridge.set_use_gravity(true);
  bridge.set_kinematic(false);
  engine->run_frames(25, 0.02f);
  EXPECT_LT(held.transform().position().y, 4.0f) << "the bridge falls";
}

// Gravity is off, so the velocities come from the forces alone. The two cases stand 10 m apart and
// cannot touch.
TEST_F(PhysicsTest, ForcesAndTorquesMoveASpentCase) {
  hs::physics::set_gravity({0, 0, 0});
  auto& a = box("case-a", {0, 0, 0}, {0.02f, 0.02f, 0.06f});
  auto& b = box("case-b", {0, 0, 10}, {0.02f, 0.02f, 0.06f});
  auto& ra = a.add<hs::Rigidbody>(0.02f);
  auto& rb = b.add<hs::Rigidbody>(0.02f);
  ra.add_force({2, 0, 0});  // continuous: acts over one step
  // Chosen to match the continuous force: 2 N over a 0.02 s step is an impulse of 0.04, and on
  // 0.02 kg either one gives 2 m/s.
  rb.add_force({0.04f, 0, 0}, hs::ForceMode::impulse);
  ra.add_torque({0, 10, 0});
  engine->run_frames(1, 0.02f);
  EXPECT_NEAR(ra.velocity().x, 2.0f / 0.02f * 0.02f, 1e-3f);
  EXPECT_NEAR(rb.velocity().x, 0.04f / 0.02f, 1e-3f);
  EXPECT_GT(ra.angular_velocity().length(), 1.0f);
  // Such a torque on so light a body would spin it very fast; the body's own limit caps it, with a
  // little room for rounding.
  EXPECT_LE(ra.angular_velocity().length(), ra.max_angular_velocity() + 1e-3f);
  engine->run_frames(10, 0.02f);
  // The force acted for one step, so the case coasts on at about 2 m/s, some 0.4 m in these ten
  // frames.
  EXPECT_GT(a.transform().position().x, 0.15f);
  EXPECT_GT(hs::angle_between(a.transform().rotation(), hs::Quat::identity()), 10.0f);
}

// The plank has no collider of its own; its shape is made up of the two children, one to each
// side.
TEST_F(PhysicsTest, RigidBodyCarriesItsChildCollidersAndRaysStillSeeThem) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20});
  auto& plank = engine->create_object("plank");
  plank.transform().set_position({0, 3, 0});
  auto& left = engine->create_object("left", &plank);
  left.transform().set_local_position({-1, 0, 0});
  left.add<hs::BoxCollider>(Vec3{1, 0.2f, 1});
  auto& right = engine->create_object("right", &plank);
  right.transform().set_local_position({1, 0, 0});
  right.add<hs::BoxCollider>(Vec3{1, 0.2f, 1});
  auto& body = plank.add<hs::Rigidbody>(5.0f);
  EXPECT_EQ(left.get_component<hs::BoxCollider>()->attached_rigidbody(), &body);
  engine->run_frames(100, 0.02f);
  // The parts are 0.2 thick and centred on the plank's height, so it lies at 0.1.
  EXPECT_NEAR(plank.transform().position().y, 0.1f, 0.05f);
  auto hit = hs::physics::raycast({1, 5, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  // The hit names the child that was struck, while rigidbody() leads to the body on the parent.
  EXPECT_EQ(hit->object->name(), "right");
  EXPECT_EQ(hit->rigidbody(), &body);
  // Lets go of the hit before the collider it points to is destroyed.
  hit.reset();
  // A part taken away (even destroyed) leaves the body whole with the rest.
  right.get_component<hs::BoxCollider>()->set_enabled(false);
  engine->run_frames(5, 0.02f);
  engine->destroy(&right);
  // Lifts the plank for a second fall, to show that the body still collides with its left part
  // alone.
  plank.transform().set_position({0, 3, 0});
  engine->run_frames(100, 0.02f);
  EXPECT_NEAR(plank.transform().position().y, 0.1f, 0.05f) << "lands again on the part left";
  // The ray that met the right part before now goes past the plank to the ground.
  EXPECT_FALSE(hs::physics::raycast({1, 5, 0}, {0, -1, 0})->object->name() == "right");
  // Taking the body away leaves the parts as plain colliders where they lie.
  body.set_enabled(false);
  // The child's link to the body must be cleared, and the collider must still be found by a ray.
  EXPECT_EQ(left.get_component<hs::BoxCollider>()->attached_rigidbody(), nullptr);
  EXPECT_EQ(hs::physics::raycast({-1, 5, 0}, {0, -1, 0})->object->name(), "left");
}

// The capsule is 2 m high with its origin in the middle, so the feet are 1 m below the position;
// that is why 1 is added at the start and taken off in the checks.
TEST_F(PhysicsTest, CharacterBodyWalksOverTerrainAndStaysOnIt) {
  auto& t = terrain(hills());
  auto* ground = t.get_component<hs::Terrain>();
  auto& walker = engine->create_object("walker");
  walker.transform().set_position({10, ground->sample_height({10, 0, 10}) + 1.0f, 10});
  auto& body = walker.add<hs::CharacterBody>(0.4f, 2.0f);  // origin at the capsule's centre
  int grounded_frames = 0;
  for (int i = 0; i < 600; ++i) {  // ten seconds across the hills
    body.simple_move({4, 0, 3});
    grounded_frames += body.is_grounded();
    step();
    // The surface is sampled under the walker's new position in each frame, so sinking in anywhere
    // along the way fails with its frame number.
    const Vec3 p = walker.transform().position();
    const float feet = p.y - 1.0f;
    ASSERT_GT(feet, ground->sample_height(p) - 0.05f) << "frame " << i;
  }
  const Vec3 p = walker.transform().position();
  // On flat ground, ten seconds at 4 m/s would lead from x = 10 to 50; the margin allows for
  // slopes.
  EXPECT_GT(p.x, 40.0f) << "the hills did not stop it";
  EXPECT_NEAR(p.y - 1.0f, ground->sample_height(p), 0.3f);
  // Up to 99 of the 600 frames may be off the ground, as on the crest of a hill.
  EXPECT_GT(grounded_frames, 500);
  EXPECT_TRUE(body.is_grounded());
}

TEST_F(PhysicsTest, CharacterBodySlidesAlongWallsAndStepsOntoLowLedges) {
  box("floor", {0, -0.5f, 0}, {40, 1, 40});
  box("wall", {0, 1.5f, 3}, {10, 3, 1});      // across the way ahead
  box("ledge", {-6, 0.1f, 0}, {2, 0.2f, 2});  // 0.2 m high, to the left
  auto& walker = engine->create_object("walker");
  walker.transform().set_position({0, 1.0f, 0});
  auto& body = walker.add<hs::CharacterBody>(0.4f, 2.0f);
  for (int i = 0; i < 60; ++i) {
    // The small downward part presses the walker onto the floor in each move.
    body.move({0.05f, -0.1f, 0.1f});  // diagonally into the wall
    step();
  }
  const Vec3 p = walker.transform().position();
  // The wall's near face is at z = 2.5, and the capsule's radius of 0.4 stops the centre at 2.1.
  EXPECT_LT(p.z, 2.5f - 0.4f + 0.05f) << "the wall holds";
  // Sixty moves of 0.05 add up to 3 m, so most of the sideways motion must survive the contact.
  EXPECT_GT(p.x, 2.5f) << "and it slides along";
  EXPECT_NEAR(p.y, 1.0f, 0.05f);
  EXPECT_TRUE(body.collision_flags() & hs::kCollidedSides);

  walker.transform().set_position({-3, 1.0f, 0});
  for (int i = 0; i < 40; ++i) {
    // Forty moves of 0.1 go at most from x = -3 to -7, the far edge of the ledge; more of them
    // would walk off it.
    body.move({-0.1f, -0.1f, 0});
    step();
  }
  // The ledge's top is at 0.2, which raises the centre from 1.0 to 1.2.
  EXPECT_NEAR(walker.transform().position().y, 1.2f, 0.05f) << "on the ledge";
  EXPECT_TRUE(body.is_grounded());
}

TEST_F(PhysicsTest, WorldStepsWithTheEnginesFixedStepLength) {
  // The same half second of fall at two step lengths ends in nearly the same place, and the
  // number of steps follows the step length.
  float fallen[2];
  const float steps[2] = {0.02f, 0.005f};
  for (int i = 0; i < 2; ++i) {
    // Frames stay at 0.02 s, so the second round takes four physics steps in each frame where the
    // first takes one.
    engine->time().fixed_delta = steps[i];
    auto& crate = box("crate" + std::to_string(i), {10.0f * i, 100, 0});
    crate.add<hs::Rigidbody>();
    engine->run_frames(25, 0.02f);
    fallen[i] = 100 - crate.transform().position().y;
    // Clears the crate away before the next round starts.
    engine->destroy(&crate);
    step();
  }
  EXPECT_NEAR(fallen[0], 0.5f * 9.81f * 0.5f * 0.5f, 0.15f);
  // Stepped motion depends slightly on the step length, so the results are close but not equal.
  EXPECT_NEAR(fallen[1], fallen[0], 0.1f);
}

}  // namespace

// Small, fast and thrown sideways: what sinks into a heightfield if nothing takes care.
TEST_F(PhysicsTest, SpentCaseComesToRestOnTheTerrain) {
  auto& t = terrain(hills());
  // Height at the starting point, used just to place the shell 1.5 m above the surface.
  const float ground = t.get_component<hs::Terrain>()->sample_height({20, 0, 20});
  auto& shell = box("shell", {20, ground + 1.5f, 20}, {0.02f, 0.02f, 0.06f});
  auto& body = shell.add<hs::Rigidbody>(0.02f);
  body.add_force({2, 0, 0});
  engine->run_frames(250, 0.02f);
  const Vec3 p = shell.transform().position();
  // Sampled again where the shell came to rest, since it has moved sideways over sloping ground.
  EXPECT_NEAR(p.y, t.get_component<hs::Terrain>()->sample_height(p), 0.05f);
  EXPECT_LT(body.velocity().length(), 0.1f);
}
