// The guard dog chases within 25 units and bites every punchRate seconds in reach.
#include <gtest/gtest.h>

#include <vector>

#include "animals/PrisonDogcontroller.h"
#include "behaviour_fixture.h"
#include "platform/audio/audio.h"

namespace {

// Builds one dog per test and keeps pointers to its animator, voice and bite collider, so a test
// can watch what the controller does to them from outside.
class PrisonDogTest : public animals_test::BehaviourTest {
 protected:
  // Puts the dog at the given position with a bite every second; a test that needs another rate
  // overwrites punchRate before the first step.
  PrisonDogcontroller& dog(hs::Vec3 at) {
    auto& o = engine->create_object("PrisonDog");
    o.transform().set_position(at);
    o.add<hs::NavMeshAgent>().speed = 5;
    animator = &o.add<hs::Animator>();
    voice = &o.add<hs::AudioSource>();
    auto& jaws = engine->create_object("Jaws", &o);
    jaws.set_layer(hs::physics::kIgnoreRaycastLayer);
    bite = &jaws.add<hs::CapsuleCollider>(0.3f, 1.0f);
    bite->set_trigger(true);
    // Starts off, so a bite collider found on later was switched on by the controller.
    bite->set_enabled(false);
    auto& c = o.add<PrisonDogcontroller>();
    c.punchRate = 1;
    c.enemycol = bite;
    c.barksound = hs::audio::builtin("bark");
    c.attacksound = hs::audio::builtin("growl");
    return c;
  }
  // Runs `seconds` and returns the game times at which the dog started a bite.
  std::vector<double> bites_during(float seconds) {
    std::vector<double> at;
    // Adding 0.5 before the cast rounds to the nearest step count; plain truncation could lose a
    // step to float error.
    for (int i = 0; i < static_cast<int>(seconds / hs::testing::kStep + 0.5f); ++i) {
      step();
      // The trigger is consumed after each step, so one bite is recorded once and at the time of
      // its own step.
      if (animator->consume_trigger("Attack")) at.push_back(hs::time().time);
    }
    return at;
  }
  hs::Animator* animator = nullptr;
  hs::AudioSource* voice = nullptr;
  hs::CapsuleCollider* bite = nullptr;
};

TEST_F(PrisonDogTest, InReachItBitesAfterALittleMoreThanOneSecondThenEverySecond) {
  hunter({0, 0, 0});
  PrisonDogcontroller& d = dog({1.5f, 0, 0});
  step();
  const double start = hs::time().time;
  // With the first bite just past 1 s and the others 1 s apart, bites fall near 1, 2 and 3 s; a
  // fourth would come after 4 s, outside the 3.6 s.
  std::vector<double> bites = bites_during(3.6f);
  ASSERT_EQ(bites.size(), 3u);
  EXPECT_GT(bites[0] - start, 1.0);
  EXPECT_LT(bites[0] - start, 1.1);
  for (size_t i = 1; i < bites.size(); ++i) EXPECT_NEAR(bites[i] - bites[i - 1], 1.0, 0.05);
  EXPECT_TRUE(d.canPunch);
  EXPECT_FLOAT_EQ(d.navAgent->stopping_distance, 2.0f);
}

TEST_F(PrisonDogTest, TheBiteColliderIsOnFromHalfASecondToOneAndAHalfThenItBarks) {
  hunter({0, 0, 0});
  dog({1.5f, 0, 0}).punchRate = 3;  // no second bite inside the window
  step();
  std::vector<double> bites = bites_during(3.1f);
  ASSERT_EQ(bites.size(), 1u);
  EXPECT_FALSE(bite->enabled());
  // The bite came at about 3 to 3.1 s, so this lands roughly 0.55 to 0.65 s after it, and the next
  // second lands past 1.5 s.
  step_seconds(0.55f);
  EXPECT_TRUE(bite->enabled());
  EXPECT_FALSE(voice->loop);
  step_seconds(1.0f);
  EXPECT_FALSE(bite->enabled());
  EXPECT_TRUE(voice->loop);
  EXPECT_EQ(voice->clip, hs::audio::builtin("bark"));
}

TEST_F(PrisonDogTest, ChasesOnlyInsideItsFollowDistanceAndStopsWhenDead) {
  hunter({0, 0, 0});
  PrisonDogcontroller& d = dog({30, 0, 0});
  step_seconds(1);
  EXPECT_NEAR(d.transform().position().x, 30.0f, 0.01f) << "beyond 25 it waits";
  d.transform().set_position({20, 0, 0});
  // At speed 5 the dog could cover 10 units in 2 s; asking only for 5 leaves room for getting up
  // to speed.
  step_seconds(2);
  EXPECT_LT(d.transform().position().x, 15.0f);
  d.dead = true;
  step();
  EXPECT_FALSE(d.navAgent->enabled());
}

}  // namespace
