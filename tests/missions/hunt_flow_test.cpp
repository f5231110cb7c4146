// Whole hunts, driven by taps: from the menu into the mission, to success and the next
// mission, and to failure by the clock or by the hunter's death.
#include <gtest/gtest.h>

#include "animals/DamageManager.h"
#include "animals/damageGiver.h"
#include "core/SavedProgress.h"
#include "missions/gameplay_fixture.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"

namespace {

// These tests go through buttons, damage triggers and the clock, so a break anywhere along the
// chain from input to result panel shows up here. Little state is set by hand: the unlocked
// mission, the hunter's surroundings and the clock's last second.
class HuntFlowTest : public hs_test::GameplayTest {
 protected:
  // Damage far beyond what a single blow needs goes through each animal's own ApplyDamage, so the
  // kill counter and the mission's completion follow as they would from a shot.
  void kill_all() {
    for (DamageManager* animal : engine->find_components<DamageManager>())
      animal->ApplyDamage(10000, {}, 640, DamageManager::kHeadShotSuffix);
  }
};

TEST_F(HuntFlowTest, FromTheMenuToSuccessThenTheNextMission) {
  // Missions are indexed from 0 and the buttons from 1, so "Level8" opens index 7, the highest one
  // unlocked here. Winning it is what raises the saved value to 8.
  SavedProgress::SetInt(SavedProgress::Unlocked, 7);
  engine->load_scene_now(scenes::kMainMenuName);
  step();
  tap("Playbtn");
  tap("Level8");
  tap("SelectBtn");
  tap("Desert");
  step();
  tap("Selectbtn");
  ASSERT_TRUE(run_until_scene(scenes::kGameplayName, 10));
  step();
  EXPECT_EQ(hud().Animalname->text, "HUNT SEVEN WHITE TIGER ");
  // A search with rfind from position 0 matches at the start only, so this checks the prefix and
  // leaves the rest of the text free.
  EXPECT_EQ(hud().ObjectiveText->text.rfind("HUNT  7 WHITE TIGER  With In ", 0), 0u);
  EXPECT_TRUE(shown(hud().DESERTENVIR));
  EXPECT_TRUE(hs::navigation::has_mesh(*engine));

  tap("OK");
  EXPECT_FLOAT_EQ(hs::time().time_scale, 1.0f);
  float limit = levels().TimeCount[7];
  step_seconds(2);
  // Two seconds were stepped but only 1.5 are demanded, which leaves half a second of slack for
  // frame rounding.
  EXPECT_LT(timer().time, limit - 1.5f);

  kill_all();
  EXPECT_EQ(DamageManager::KilledAnimal, levels().TargetCount[7]);
  // The success overlay comes three seconds after the last kill and its close button three seconds
  // later, so 6.1 seconds is just past both.
  step_seconds(6.1f);
  tap("crossbutton");
  EXPECT_TRUE(shown(hud().successPanel));
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Unlocked), 8);

  tap("Next");
  step();
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 8);
  EXPECT_EQ(DamageManager::KilledAnimal, 0);
  EXPECT_EQ(hud().Animalname->text, "HUNT SEVEN LEOPARD ");
  EXPECT_TRUE(shown(hud().DESERTENVIR));
}

TEST_F(HuntFlowTest, StartedByOptionsFailsByTheClockAndRestarts) {
  hs::app::Options options;
  options.scene = scenes::kGameplayName;
  options.mission = 2;
  options.environment = 1;
  ASSERT_TRUE(hs::app::load_first_scene(*engine, options));
  step();
  EXPECT_TRUE(shown(hud().FORESTENVIR));
  EXPECT_EQ(hud().Animalname->text, "HUNT THREE RABBIT ");
  hs::app::press_briefing_ok();  // --confirm-briefing
  step();
  EXPECT_TRUE(GlobalScripts::GameStarted);
  // Shortening the clock to one second spares the test the whole mission time; 1.2 seconds then
  // runs it out.
  timer().time = 1.0f;
  step_seconds(1.2f);
  EXPECT_TRUE(shown(hud().failedPanel));
  EXPECT_TRUE(shown(timer().Timeup));

  tap("Restart");
  EXPECT_TRUE(shown(hud().loadingPanel));
  // Restart fills its bar for four seconds before the scene is loaded again, and 4.6 leaves time
  // for the new scene to start.
  step_seconds(4.6f);
  EXPECT_TRUE(shown(hud().ObjectivePanel));
  EXPECT_FALSE(shown(hud().failedPanel));
  EXPECT_FLOAT_EQ(timer().time, levels().TimeCount[2]);
  // The reloaded scene's briefing is a new one, confirmed again.
  hs::app::press_briefing_ok();
  step();
  EXPECT_FALSE(shown(hud().ObjectivePanel));
}

TEST_F(HuntFlowTest, AnAnimalsAttackTriggerHurtsTheHunterUntilTheMissionFails) {
  load(5);
  tap("OK");
  hs::SceneObject* hunter = engine->find_with_tag("Player");
  ASSERT_NE(hunter, nullptr);
  // A lion's bite: a trigger that the hunter walks into, ten times.
  auto& jaws = engine->create_object("Jaws");
  jaws.set_layer(hs::physics::kIgnoreRaycastLayer);
  // The object stays inactive until the trigger flag and damage are set, so its components start
  // fully configured.
  jaws.set_active(false);
  jaws.add<hs::BoxCollider>(hs::Vec3{1, 2, 1}).set_trigger(true);
  auto& bite = jaws.add<damageGiver>();
  bite.DamageHealth = 10;
  jaws.set_active(true);
  auto* body = hunter->get_component<hs::CharacterBody>();
  hs::Vec3 home = hunter->transform().position();
  jaws.transform().set_position(home + hs::Vec3{0, 1, 3});
  step();
  // Each round walks three units into the box and three back out, because a new bite needs a fresh
  // entry. Ten bites of 10 add up to 100 damage, which is enough to fail the mission.
  for (int i = 0; i < 10; ++i) {
    body->move({0, 0, 3});
    step(3);  // past a physics step
    if (i == 0) {
      EXPECT_TRUE(shown(hud().BloodImage));
    }
    body->move({0, 0, -3});
    step(3);
  }
  EXPECT_TRUE(shown(hud().failedPanel));
  EXPECT_FLOAT_EQ(hs::time().time_scale, 0.0f);
  EXPECT_EQ(log.count_containing("mission 5: failed"), 1);
}

}  // namespace
