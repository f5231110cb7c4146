// The wanderer decides by frames, runs toward its target or stands, and falls off edges;
// drift and terrain alignment move objects as they are told.
#include <gtest/gtest.h>

#include <cmath>

#include "animals/Enemy.h"
#include "animals/Movement.h"
#include "physics/physics_fixture.h"
#include "platform/core/random.h"

namespace {

class WandererTest : public hs::testing::PhysicsTest {
 protected:
  // Leaves Enemy at its defaults, so its first decision comes on the first step unless a test sets
  // timethink beforehand.
  Enemy& wanderer(hs::Vec3 at) {
    auto& o = engine->create_object("Wanderer");
    o.transform().set_position(at);
    o.add<hs::CharacterBody>(0.4f, 1.8f, hs::Vec3{0, 0.9f, 0});
    return o.add<Enemy>();
  }
};

TEST_F(WandererTest, DecidesEveryTimethinkFramesWithinItsRanges) {
  box("Ground", {0, -0.5f, 0}, {1000, 1, 1000});
  // A fixed seed makes the twenty decisions the same on every run.
  hs::random::seed(7);
  Enemy& e = wanderer({0, 0.05f, 0});
  for (int decision = 0; decision < 20; ++decision) {
    // The count has reached 0 here, so this step makes a new decision. The count it draws then
    // falls by one per frame: a draw of 137 is back at 0 after 137 steps, ready for the next
    // round.
    step();
    ASSERT_GE(e.timethink, 100);
    ASSERT_LT(e.timethink, 500);
    EXPECT_GE(e.targetPosition.x, -200);
    EXPECT_LT(e.targetPosition.x, 200);
    // Targets are whole numbers from -200 up to, but not including, 200.
    EXPECT_EQ(e.targetPosition.x, std::round(e.targetPosition.x));
    EXPECT_TRUE(e.state == Enemy::kRun || e.state == Enemy::kIdle);
    int frames = e.timethink;
    step(frames);  // one frame per count, whatever the frame time
    EXPECT_EQ(e.timethink, 0);
  }
}

TEST_F(WandererTest, RunsTowardItsTargetOrStandsAndFallsWithoutGround) {
  box("Ground", {0, -0.5f, 0}, {1000, 1, 1000});
  Enemy& e = wanderer({0, 0.05f, 0});
  step();
  // A count far above the steps this test runs keeps the wanderer from deciding again and
  // overwriting the target and state set here.
  e.timethink = 1000;
  e.targetPosition = {100, 0, 0};
  e.state = Enemy::kRun;
  step(120);
  EXPECT_GT(e.transform().position().x, 4.0f);
  EXPECT_GT(e.transform().forward().x, 0.9f) << "faces where it runs";
  e.state = Enemy::kIdle;
  step();
  // Read one step after the switch to idle, so the last running movement is not counted as drift.
  const float x = e.transform().position().x;
  step(60);
  EXPECT_NEAR(e.transform().position().x, x, 1e-3f);
  EXPECT_TRUE(e.isGrounded);

  // Starts 50 up, too high to land within the 30 steps, so the fall speed keeps growing.
  Enemy& falling = wanderer({500, 50, 500});
  falling.timethink = 1000;
  falling.state = Enemy::kIdle;
  step(30);
  EXPECT_FALSE(falling.isGrounded);
  EXPECT_LT(falling.fallvelocity, -30.0f);
  EXPECT_LT(falling.transform().position().y, 40.0f);
}

TEST_F(WandererTest, DriftMovesByItsVectorAndAlignmentFollowsTheTerrain) {
  terrain(hills(), {-64, 0, -64});
  auto& o = engine->create_object("Cloud");
  o.add<Movement>().movementVector = {2, 0, -1};
  o.add<AlignWaypoint>();
  step(60);
  const hs::Vec3 p = o.transform().position();
  // The vector is a speed per second: 60 steps make about one second, so the object has moved by
  // the vector once.
  EXPECT_NEAR(p.x, 2.0f, 0.05f);
  EXPECT_NEAR(p.z, -1.0f, 0.05f);
  // Sampled at the final position, so on a slope a height left over from before the last drift
  // would show.
  EXPECT_NEAR(p.y, hs::Terrain::active()->sample_height(p), 1e-4f);
}

}  // namespace
