// Animals in the hunting scene: a dangerous animal left near the hunter turns on him and
// kills him, failing the mission; shot prey runs or dies.
#include <gtest/gtest.h>

#include <cmath>

#include "animals/ChangeAi.h"
#include "animals/DamageCharacter.h"
#include "animals/DamageManager.h"
#include "missions/gameplay_fixture.h"
#include "kits/animal_ai.h"
#include "platform/physics/physics.h"
#include "platform/core/random.h"
#include "platform/ui/ui.h"
#include "scenes/gameplay/animal_behaviour.h"

namespace {

// Plays encounters in loaded missions, with real terrain, HUD and spawned animals. The helper
// moves a spawned animal to a chosen distance from the hunter, and the tests then run frames until
// the state they wait for appears. The lion test goes through the whole chain, from stalking and
// being replaced by its hostile version to the hunter's death and the failed mission. The others
// check the animal health bar and a gazelle's flight and death.
class HuntAnimalsTest : public hs_test::GameplayTest {
 protected:
  // A fixed seed makes the random choices repeatable, so the time limits below meet the same
  // course of events on each run.
  HuntAnimalsTest() { hs::random::seed(3); }
  hs::SceneObject& hunter() { return *engine->find_with_tag("Player"); }
  // The first animal the mission spawned, moved `distance` metres in front of the hunter.
  hs::SceneObject& animal_near_hunter(const char* tag, float distance) {
    std::vector<hs::SceneObject*> animals = engine->find_all_with_tag(tag);
    EXPECT_FALSE(animals.empty());
    // The check above does not stop the test when it fails, so the mission must have spawned an
    // animal with this tag before front() is used.
    hs::SceneObject& a = *animals.front();
    hs::Vec3 at = hunter().transform().position() + hunter().transform().forward() * distance;
    // The hunter's own height may not fit the ground further off, so the animal is put on the
    // terrain at its new place.
    at.y = hs::Terrain::active()->sample_height(at);
    a.transform().set_position(at);
    return a;
  }
  static float flat_distance(hs::Vec3 a, hs::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(HuntAnimalsTest, ALionLeftNearTheHunterTurnsChasesAndKillsHimFailingTheMission) {
  load(5);
  tap("OK");
  auto& health = *hunter().get_component<DamageCharacter>();
  // 40 m is outside the 25 units at which ChangeAi acts, so the lion must first walk closer. The
  // Ref becomes empty when the passive lion is destroyed, which is what the wait below looks for.
  hs::Ref<hs::SceneObject> passive(&animal_near_hunter("Predator", 40));
  ASSERT_NE(passive->get_component<ChangeAi>(), nullptr);
  // It has seen him and comes to look.
  step_seconds(1);
  EXPECT_EQ(passive->get_component<hs::AnimalAI>()->state(), hs::AnimalState::stalk);
  ASSERT_TRUE(engine->run_until([&] { return !passive; }, 60 * 20, hs::testing::kStep));
  EXPECT_EQ(log.count_containing("ChangeAi: lion turns on the hunter"), 1);
  hs::AnimalAI* hostile = nullptr;
  // The hostile version is a new object, so it is found by its aggression level and not through
  // the old reference.
  for (hs::AnimalAI* ai : engine->find_components<hs::AnimalAI>())
    if (ai->aggression == hs::AnimalAI::kHostile) hostile = ai;
  ASSERT_NE(hostile, nullptr);
  EXPECT_NE(hostile->object().transform().find("Attack"), nullptr);
  step_seconds(0.5f);
  EXPECT_EQ(hostile->state(), hs::AnimalState::chase);

  ASSERT_TRUE(
      engine->run_until([&] { return health.currentHealth < 100; }, 60 * 10, hs::testing::kStep));
  EXPECT_TRUE(shown(hud().BloodImage));
  // HealthBar is the fill, and its parent is the frame that is shown or hidden.
  EXPECT_TRUE(health.HealthBar->object().parent_object()->active_self());
  ASSERT_TRUE(engine->run_until([&] { return health.PlayerDied; }, 60 * 30, hs::testing::kStep));
  EXPECT_TRUE(shown(hud().failedPanel));
  EXPECT_FLOAT_EQ(hs::time().time_scale, 0.0f);
  EXPECT_EQ(log.count_containing("mission 5: failed"), 1);
}

TEST_F(HuntAnimalsTest, AHostileAnimalsHealthShowsOnTheHudUntilItDies) {
  load(5);
  tap("OK");
  hs::Transform* bar = engine->find("HUDCanvas")->transform().find("AnimalHealthBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->object().active_self());
  // At 300 m the lion is too far off to reach the hunter during the few frames of this test.
  hs::Vec3 far = hunter().transform().position() + hs::Vec3{0, 0, 300};
  far.y = hs::Terrain::active()->sample_height(far);
  hs::SceneObject& lion = engine->instantiate(
      scenes::gameplay::aggressive_template(*scenes::gameplay::find_species("lion")), far,
      hs::Quat::identity());
  step();
  auto& damage = *lion.get_component<DamageManager>();
  // 50 from 150 leaves 100, the two thirds that the fill must show after the next frame.
  damage.ApplyDamage(50, {}, 300, 0);
  step();
  EXPECT_TRUE(bar->object().active_self());
  auto* fill = bar->find("AnimalHealthFill")->object().get_component<hs::Image>();
  EXPECT_FLOAT_EQ(fill->fill_amount(), 100.0f / 150.0f);
  damage.ApplyDamage(500, {}, 300, DamageManager::kHeadShotSuffix);
  step();
  EXPECT_FALSE(bar->object().active_self());
}

TEST_F(HuntAnimalsTest, AShotGazelleRunsFromTheHunterAndAKilledOneStops) {
  load(0);
  tap("OK");
  hs::SceneObject& gazelle = animal_near_hunter("Huntable", 120);
  auto* ai = gazelle.get_component<hs::AnimalAI>();
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->starting_health, 60.0f);
  step();
  hs::Vec3 muzzle = hunter().transform().position() + hs::Vec3{0, 1.7f, 0};
  // The shot lands about 2.2 m beside the gazelle, which frightens it without wounding it.
  hs::animal_ai::report_shot(*engine, muzzle, gazelle.transform().position() + hs::Vec3{2, 0, 1});
  EXPECT_EQ(ai->state(), hs::AnimalState::flee);
  float before = flat_distance(gazelle.transform().position(), muzzle);
  step_seconds(3);
  // Gaining 20 m in three seconds needs an average of nearly 7 m/s, so a walking animal would not
  // pass.
  EXPECT_GT(flat_distance(gazelle.transform().position(), muzzle), before + 20);

  hs::Ref<hs::SceneObject> alive(&gazelle);
  // 100 is more than the gazelle's starting health of 60, so one body hit kills it.
  gazelle.get_component<DamageManager>()->ApplyDamage(100, {}, 150, 0);
  EXPECT_FALSE(alive->active_self()) << "swapped for its dead body at once";
  EXPECT_EQ(DamageManager::KilledAnimal, 1);
}

}  // namespace
