// Animal damage and death, player and enemy health.
#include <gtest/gtest.h>

#include "animals/Change_Health_Bar.h"
#include "animals/DamageCharacter.h"
#include "animals/DamageManager.h"
#include "animals/PlayerHealth.h"
#include "common/engine_fixture.h"
#include "core/GlobalScripts.h"
#include "missions/ObjectiveHandler.h"
#include "missions/ScoreManager.h"
#include "missions/gameplay_fixture.h"
#include "platform/animation/animation.h"

namespace {

// Tests how damage turns into deaths, scores and mission results. An animal's ApplyDamage takes an
// amount, a distance and an optional body suffix: with a suffix the death is handled inside the
// call, without one a later frame finds it, and both ways must count and score once. The player's
// and enemies' health runs through DamageCharacter, whose death fails the mission or raises the
// kill count. The last tests cover slow healing, the health bar and the flinch.
class DamageManagerTest : public hs::testing::EngineTest {
 protected:
  // An animal with parts "Body" and "Head", with `bodies` dead-body templates.
  DamageManager& animal(int bodies) {
    // The score keeper is created before the animal, so it is there when a death is scored.
    score = &engine->create_object("ScoreManager").add<ScoreManager>();
    auto& a = engine->create_object("Deer");
    a.transform().set_position({5, 0, 7});
    engine->create_object("Body", &a).transform().set_local_position({0, 1, 0});
    auto& head = engine->create_object("Head", &a);
    head.transform().set_local_position({0, 1.5f, 0.8f});
    auto& d = a.add<DamageManager>();
    // The lambda copies i because the template's builder runs when the body is instantiated, long
    // after this loop has ended.
    for (int i = 0; i < bodies; ++i)
      d.deadbody.push_back(
          {"Dead" + std::to_string(i), [i](hs::SceneObject& o) {
             o.set_name("Dead" + std::to_string(i));
             o.engine().create_object("Head", &o);
             o.engine().create_object("Tail", &o).transform().set_local_position({0, 0, -1});
           }});
    // One frame lets the new components start before a test damages the animal.
    step();
    return d;
  }
  ScoreManager* score = nullptr;
};

TEST_F(DamageManagerTest, TenthBodyHitKillsOnceAndScoresItsDistance) {
  DamageManager& d = animal(3);
  hs::Ref<hs::SceneObject> deer(&d.object());
  // Nine hits of 10 take 90 and must leave it alive. Their distances, 101 to 109, differ from the
  // killing hit's 420, so a score taken from the wrong hit would show.
  for (int i = 1; i <= 9; ++i) d.ApplyDamage(10, {}, 100.0f + i, 0);
  EXPECT_EQ(DamageManager::KilledAnimal, 0);
  d.ApplyDamage(10, {}, 420, 0);
  EXPECT_EQ(DamageManager::KilledAnimal, 1);
  EXPECT_FALSE(deer->active_self());
  EXPECT_EQ(score->Score, ScoreManager::Points(10, 420));
  // A hit arriving after the death changes nothing.
  d.ApplyDamage(10, {}, 900, 0);
  // The call without a suffix is tried as well, since it takes the other path to a death. Neither
  // may overwrite the stored distance of 420.
  d.ApplyDamage(10, {}, 900);
  EXPECT_FLOAT_EQ(d.distancedamage, 420);
  EXPECT_EQ(DamageManager::KilledAnimal, 1);
  ASSERT_NE(engine->find("Dead0"), nullptr);
  step(61);
  EXPECT_FALSE(deer);  // removed after one second
  EXPECT_NE(engine->find("Dead0"), nullptr);
  // With the 61 frames above this makes 301, just over five seconds at 60 frames a second.
  step(4 * 60);
  EXPECT_EQ(engine->find("Dead0"), nullptr);  // the body after five
}

TEST_F(DamageManagerTest, HeadShotUsesBodyTwoAndPaysFiveTimes) {
  DamageManager& d = animal(3);
  d.hp = 25;
  // 30 against 25 goes below zero, so death must not depend on reaching zero exactly. At distance
  // 0 the score is the head shot's 50, against a base of 10 for the body.
  d.ApplyDamage(30, {}, 0, DamageManager::kHeadShotSuffix);
  EXPECT_EQ(DamageManager::KilledAnimal, 1);
  EXPECT_EQ(score->Score, 50);
  hs::SceneObject* body = engine->find("Dead2");
  ASSERT_NE(body, nullptr);
  // The body takes the animal's pose part by part; parts without a namesake keep theirs.
  EXPECT_EQ(body->transform().position(), (hs::Vec3{5, 0, 7}));
  // The living head sits at (0, 1.5, 0.8) under an animal at (5, 0, 7), which gives (5, 1.5, 7.8)
  // in the world.
  EXPECT_EQ(body->transform().find("Head")->position(), (hs::Vec3{5, 1.5f, 7.8f}));
  EXPECT_EQ(body->transform().find("Tail")->local_position(), (hs::Vec3{0, 0, -1}));
}

TEST_F(DamageManagerTest, DeathWithoutADeadBodyIsCountedAndScoredOnce) {
  DamageManager& d = animal(0);
  d.ApplyDamage(200, {}, 50);  // no suffix: the frame check finds the death
  // The frame check runs many times here, so a death it counted again in a later frame would raise
  // both numbers.
  step(30);
  EXPECT_EQ(DamageManager::KilledAnimal, 1);
  EXPECT_EQ(score->Score, ScoreManager::Points(10, 50));
}

TEST_F(DamageManagerTest, HeadShotIndexWithoutThatBodyStillScoresOnce) {
  DamageManager& d = animal(1);
  // Index 2 does not exist in a list of one body. The kill is still scored with the head shot's
  // 50, and the later swap must not score it again.
  d.ApplyDamage(200, {}, 50, DamageManager::kHeadShotSuffix);
  step(10);  // the frame check then swaps in body 0
  EXPECT_EQ(DamageManager::KilledAnimal, 1);
  EXPECT_EQ(score->Score, ScoreManager::Points(50, 50));
  EXPECT_NE(engine->find("Dead0"), nullptr);
}

class PlayerDeathTest : public hs_test::GameplayTest {};

TEST_F(PlayerDeathTest, HealthAtExactlyZeroFailsTheMissionAndFreezesTime) {
  load(0);
  hud().OnObjectiveOk();
  step();
  hs::SceneObject* player = engine->find_with_tag("Player");
  ASSERT_NE(player, nullptr);
  auto* health = player->get_component<DamageCharacter>();
  // 60 of 100 leaves 40, so the message that follows lands on exactly zero, the boundary where
  // death must already count.
  health->ApplyDamage(60);
  EXPECT_FALSE(health->PlayerDied);
  // The bullet's message reaches the player's health by name.
  player->send_message_upwards("ApplyDamage", 40.0f);
  EXPECT_FLOAT_EQ(health->currentHealth, 0.0f);
  EXPECT_TRUE(health->PlayerDied);
  EXPECT_TRUE(shown(hud().failedPanel));
  EXPECT_FLOAT_EQ(hs::time().time_scale, 0.0f);
  // A hit on a dead player must not fail the mission again, which the single log line proves.
  health->ApplyDamage(10);
  EXPECT_EQ(log.count_containing("mission 0: failed"), 1);
}

TEST_F(PlayerDeathTest, AnimalKillsThroughDamageReachTheKillTarget) {
  load(1);  // two deer
  hud().OnObjectiveOk();
  step();
  auto animals = engine->find_components<DamageManager>();
  ASSERT_GE(animals.size(), 2u);
  // The two kills use different suffixes, a body hit and a head shot, and both must count. The
  // target is reached inside the second call, with no frame in between.
  animals[0]->ApplyDamage(1000, {}, 300, 0);
  EXPECT_FALSE(GlobalScripts::timeOver);
  animals[1]->ApplyDamage(1000, {}, 300, 2);
  EXPECT_TRUE(GlobalScripts::timeOver);
  EXPECT_EQ(hud().HuntedAnimal->text, "0/2");  // the counter is written each frame
  step();
  EXPECT_EQ(hud().HuntedAnimal->text, "2/2");
  step_seconds(3.1f);
  EXPECT_TRUE(shown(hud().everything_panels));
}

class CharacterTest : public hs::testing::EngineTest {};

TEST_F(CharacterTest, AnEnemyDiesOnceEvenWhenHitAgain) {
  auto& tracker = engine->create_object("Tracker").add<ObjectiveHandler>();
  auto& enemy = engine->create_object("Enemy1");
  enemy.set_tag("Enemy");
  auto& health = enemy.add<DamageCharacter>();
  step();
  // A total of three keeps one kill, or a wrongly doubled one, below the number of enemies.
  tracker.Enemies = 3;
  health.ApplyDamage(100);
  health.ApplyDamage(100);
  EXPECT_EQ(tracker.KilledEnem, 1);
  EXPECT_FLOAT_EQ(hs::time().time_scale, 1.0f);  // only the player's death freezes time
}

TEST_F(CharacterTest, PlayerHealthRegainsOnePointASecondWhileBelowAHundred) {
  // The text object is created first so that it exists when PlayerHealth starts.
  engine->create_object("HealthText").add<hs::Text>();
  auto& h = engine->create_object("Health").add<PlayerHealth>();
  step();
  EXPECT_EQ(engine->find("HealthText")->get_component<hs::Text>()->text, "100%");
  // 99.5 is below 100, so after one second a whole point is added and gives 100.5. It is not cut
  // back to 100, and the next two seconds add nothing.
  h.currentHealth = 99.5f;
  step(61);
  EXPECT_FLOAT_EQ(h.currentHealth, 100.5f);
  step(120);
  EXPECT_FLOAT_EQ(h.currentHealth, 100.5f);
  EXPECT_EQ(engine->find("HealthText")->get_component<hs::Text>()->text, "100.5%");
}

}  // namespace

namespace {

class HealthBarTest : public hs::testing::EngineTest {};

TEST_F(HealthBarTest, AnimalBarFollowsItsHealthAndHidesAtZero) {
  auto& frame = engine->create_object("Frame");
  auto& fill = engine->create_object("Fill", &frame).add<hs::Image>();
  float health = 80;
  auto& bar = engine->create_object("Lion").add<Change_Health_Bar>();
  bar.Healthbar = fill;
  // Health is captured by reference, so changing the local variable later changes what the bar
  // reads. 80 of 160 fills half.
  bar.CurrentHealthOf = [&] { return health; };
  bar.StartingHealthOf = [] { return 160.0f; };
  // The fill's parent starts hidden, so the first call has to show it and the call at zero health
  // has to hide it again.
  frame.set_active(false);
  step();
  bar.ChangeHealthBar();
  EXPECT_TRUE(frame.active_self());
  EXPECT_FLOAT_EQ(fill.fill_amount(), 0.5f);
  health = 0;
  bar.ChangeHealthBar();
  EXPECT_FALSE(frame.active_self());
}

TEST_F(HealthBarTest, LionsFlinchWhenDamaged) {
  auto& lion = engine->create_object("Lion_03");
  auto& animator = lion.add<hs::Animator>();
  auto& health = lion.add<DamageCharacter>();
  step();
  // The trigger is checked with no frame in between, because an animator may consume a set trigger
  // when it updates.
  health.Damage(10);
  EXPECT_TRUE(animator.is_trigger_set("Hit"));
  EXPECT_FLOAT_EQ(health.currentHealth, 90.0f);
}

}  // namespace
