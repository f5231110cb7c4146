// Hostile animals hunt the hunter and their blows reach his health; prey that is struck
// loses health; shot animals run from the shooter.
#include <gtest/gtest.h>

#include "core/Layers.h"
#include "behaviour_fixture.h"
#include "kits/action_camera.h"

namespace {

using hs::AnimalAI;
using hs::AnimalState;
using hs::Vec3;

// Runs AnimalAI on a flat field with a navigation mesh and checks what makes an animal chase,
// strike or flee. Its aggression level and hunts_prey decide whom it attacks, and blows lower the
// victim's health once per interval. Fear comes from reported shots, bullets that strike nearby,
// damage messages and a fleeing herd leader. Several of these change the state inside the call
// itself, so those tests look at it without running a frame.
class HostileTest : public animals_test::BehaviourTest {};

TEST_F(HostileTest, HostileAnimalChasesTheHunterAndItsBlowsTakeHisHealth) {
  DamageCharacter& health = hunter({0, 0, 0});
  AnimalAI& lion = animal("Lion", {30, 0, 10}, AnimalAI::kHostile, "Predator");
  lion.attack_damage = 15;
  lion.attack_interval = 1.5f;
  int flashes = 0;
  lion.on_attack_landed = [&](hs::SceneObject& victim) {
    EXPECT_EQ(victim.tag(), "Player");
    ++flashes;
  };
  step(20);
  EXPECT_EQ(lion.state(), AnimalState::chase);
  EXPECT_EQ(lion.quarry(), &health.object());
  // The second argument is a limit in frames, here ten seconds. The lion starts about 31.6 m away
  // and the run stops at its first blow.
  ASSERT_TRUE(
      engine->run_until([&] { return lion.blows_landed() > 0; }, 60 * 10, hs::testing::kStep));
  EXPECT_LE(flat_distance(lion.transform().position(), {0, 0, 0}), lion.attack_range * 1.3f);
  EXPECT_FLOAT_EQ(health.currentHealth, 85.0f);
  EXPECT_EQ(flashes, 1);
  // Standing in reach it strikes once per interval.
  step_seconds(3.4f);
  EXPECT_EQ(lion.blows_landed(), 3);
  EXPECT_FLOAT_EQ(health.currentHealth, 55.0f);
  // Until the hunter is dead: then he is not struck again.
  step_seconds(8.0f);
  EXPECT_TRUE(health.PlayerDied);
  EXPECT_FLOAT_EQ(hs::time().time_scale, 0.0f);
  EXPECT_LE(health.currentHealth, 0.0f);
  EXPECT_GE(health.currentHealth, -15.0f);
}

TEST_F(HostileTest, OnlyTheHostileLevelHurtsTheHunter) {
  DamageCharacter& health = hunter({0, 0, 0});
  AnimalAI& boar = animal("Boar", {1.5f, 0, 0}, AnimalAI::kCurious, "Predator");
  // The boar may come closer than its starting 1.5 m, so the absence of blows is due to its level
  // and not to keeping its distance.
  boar.stalk_distance = 0.5f;
  step_seconds(4);
  EXPECT_EQ(boar.blows_landed(), 0);
  EXPECT_FLOAT_EQ(health.currentHealth, 100.0f);
}

TEST_F(HostileTest, PredatorHuntsPreyAndItsBlowsLowerThePreysHealth) {
  AnimalAI& wolf = animal("Wolf", {10, 0, 0}, AnimalAI::kCurious, "Predator");
  wolf.hunts_prey = true;
  wolf.attack_damage = 30;
  wolf.run_speed = 9;
  AnimalAI& deer = animal("Deer", {0, 0, 0}, AnimalAI::kWary);
  deer.run_speed = 2;  // too slow to get away
  // Starting and current health are set together so they agree. The first blow leaves 20 and a
  // second one kills.
  deer.starting_health = deer.current_health = 50;
  ASSERT_TRUE(
      engine->run_until([&] { return wolf.blows_landed() > 0; }, 60 * 10, hs::testing::kStep));
  EXPECT_FLOAT_EQ(deer.current_health, 20.0f);
  EXPECT_EQ(deer.state(), AnimalState::flee);
  ASSERT_TRUE(engine->run_until([&] { return deer.is_dead(); }, 60 * 20, hs::testing::kStep));
  EXPECT_FALSE(deer.agent()->enabled()) << "a dead animal stops";
}

TEST_F(HostileTest, AShotLandingNearSendsTheAnimalAwayFromTheShooter) {
  hunter({-80, 0, 0});
  AnimalAI& deer = animal("Deer", {0, 0, 0}, AnimalAI::kWary);
  deer.run_speed = 8;
  step(10);
  const Vec3 shooter{-80, 1.7f, 0};
  // The shot lands 5 m from the deer, within its hearing.
  hs::animal_ai::report_shot(*engine, shooter, {3, 0, 4});
  EXPECT_EQ(deer.state(), AnimalState::flee);
  const float before = flat_distance(deer.transform().position(), shooter);
  step_seconds(3);
  // At 8 m/s three seconds allow 24 m, and asking for 15 leaves room for turning and speeding up.
  EXPECT_GT(flat_distance(deer.transform().position(), shooter), before + 15.0f);
  // A shot beyond its hearing leaves another animal grazing.
  AnimalAI& far = animal("Stag", {60, 0, 60}, AnimalAI::kWary);
  // The stag is about 85 m from where the next shot lands, far outside a hearing range of 20.
  far.hearing_range = 20;
  step();
  hs::animal_ai::report_shot(*engine, shooter, {0, 0, 0});
  EXPECT_NE(far.state(), AnimalState::flee);
}

TEST_F(HostileTest, ABulletStrikingTheGroundNearbySendsItRunning) {
  hunter({-60, 0, 0});
  AnimalAI& deer = animal("Deer", {0, 0, 0}, AnimalAI::kWary);
  step(10);
  auto& shot = engine->create_object("Bullet");
  shot.transform().set_position({-60, 1.7f, 0});
  // The bullet is aimed at a ground point about 3.6 m from the deer, so it strikes beside the
  // animal and not the animal itself.
  shot.transform().set_rotation(hs::Quat::look_rotation(Vec3{-3, 0, 2} - Vec3{-60, 1.7f, 0}));
  auto& flight = shot.add<hs::ActionBullet>();
  flight.hit_layers = game_layers::kAimLayers;
  // The flight is held back for one frame and then switched on, so the 30 frames allowed below
  // begin with the launch.
  flight.set_enabled(false);
  step();
  shot.get_component<hs::ActionBullet>()->set_enabled(true);
  ASSERT_TRUE(
      engine->run_until([&] { return deer.state() == AnimalState::flee; }, 30, hs::testing::kStep));
  // The stored threat must lie near the muzzle at x = -60. The point of impact, at x = -3, would
  // send the deer the wrong way.
  EXPECT_LT(deer.threat().x, -50.0f) << "away from where the shot came from";
}

TEST_F(HostileTest, TheBulletsDamageMessageWoundsAndSendsItAwayFromTheHunter) {
  hunter({0, 0, -40});
  AnimalAI& deer = animal("Deer", {0, 0, 0}, AnimalAI::kWary);
  deer.run_speed = 8;
  int wounds = 0;
  deer.on_wounded = [&] { ++wounds; };
  step(10);
  // The bullet's message reaches the animal from the part it struck.
  auto& leg = engine->create_object("LegFL", &deer.object());
  // The leg has no AnimalAI of its own, so the message has to climb to the parent. 30 leaves 70,
  // and the later 80 is more than what remains.
  leg.send_message_upwards("ApplyDamage", 30.0f);
  EXPECT_FLOAT_EQ(deer.current_health, 70.0f);
  EXPECT_EQ(wounds, 1);
  EXPECT_EQ(deer.state(), AnimalState::flee);
  step_seconds(3);
  // The hunter stands at z = -40, so running away means a growing z.
  EXPECT_GT(deer.transform().position().z, 15.0f);
  leg.send_message_upwards("ApplyDamage", 80.0f);
  EXPECT_TRUE(deer.is_dead());
}

TEST_F(HostileTest, HerdFollowsItsLeaderAndRunsWithIt) {
  hunter({-90, 0, -90});
  AnimalAI& lead = animal("Zebra", {0, 0, 0}, AnimalAI::kWary);
  lead.herd = true;
  // The first zebra gets a frame alone, so it is already in the field when the second looks for a
  // leader.
  step();
  AnimalAI& follower = animal("Zebra", {30, 0, 0}, AnimalAI::kWary);
  follower.herd = true;
  AnimalAI& stranger = animal("Gazelle", {20, 0, 20}, AnimalAI::kWary);
  stranger.herd = true;
  step(2);
  EXPECT_EQ(follower.leader.get(), &lead);
  EXPECT_FALSE(stranger.leader) << "herds are of one kind";
  step_seconds(10);
  // It catches up whenever it falls three spacings behind, and grazes near the leader.
  EXPECT_LT(flat_distance(follower.transform().position(), lead.transform().position()),
            follower.herd_spacing * 4);
  // The alarm is given to the leader alone, and the follower must be fleeing before another frame
  // runs.
  lead.flee_from({-10, 0, 0});
  EXPECT_EQ(follower.state(), AnimalState::flee);
}

}  // namespace
