// Shots at a placed animal in the gameplay scene: rewards, damage by zone, kills, and when
// the shot goes through bullet time.
#include <algorithm>
#include <vector>

#include "core/SavedProgress.h"
#include "kits/action_camera.h"
#include "platform/ui/ui.h"
#include "rifle/HitZones.h"
#include "rifle_scene.h"
#include "scenes/rifle_table.h"
#include "shell/Guns_Selection_Tarn.h"

namespace rifle_test {
namespace {

std::string text_of(const hs::Ref<hs::SceneObject>& o) {
  hs::Text* t = o ? o->get_component<hs::Text>() : nullptr;
  return t ? t->text : "";
}

class ShotTest : public RifleSceneTest {
 protected:
  // Fires at `part` of the placed animal and runs until the reward banner shows.
  void shoot_part(DamageManager& target, const char* part) {
    aim_at(part_position(target, part));
    ASSERT_EQ(gun().simpleAim->color, hs::Color::green()) << "aim ray does not see the " << part;
    int before = coins();
    fire();
    ASSERT_TRUE(run_until([&] { return coins() != before; }, 600));
  }
  int coins() { return SavedProgress::GetInt(SavedProgress::Coins); }
  // What one round of the rifle in hand does before the zone's multiple.
  int round_damage() const {
    return scenes::RifleTable::Shared().at(Guns_Selection_Tarn::g_no).damage;
  }
};

TEST_F(ShotTest, BodyAndHeadShotsPayAndDamageByZone) {
  start_mission(1);  // two kills needed: no bullet time
  DamageManager& deer = place_target(40);
  deer.hp = 1000;  // survives both shots, so each zone's damage shows
  const int hp = deer.hp, damage = round_damage();
  shoot_part(deer, "Body");
  EXPECT_EQ(text_of(hud().hitText), "BODY SHOT");
  EXPECT_EQ(text_of(hud().ScoreText), "$500");
  EXPECT_EQ(coins(), 500);
  EXPECT_EQ(deer.hp, hp - damage);
  EXPECT_NEAR(deer.distancedamage, 40.0f, 1.5f);

  wait_ready();
  shoot_part(deer, "Head");
  EXPECT_EQ(text_of(hud().hitText), "HEAD SHOT");
  EXPECT_EQ(text_of(hud().ScoreText), "$300");
  EXPECT_EQ(coins(), 800);
  EXPECT_EQ(deer.hp, hp - damage - 3 * damage);
}

TEST_F(ShotTest, BodyShotsKillAfterTheRightNumberOfHits) {
  start_mission(1);
  DamageManager& deer = place_target(30);
  hs::Ref<DamageManager> ref(deer);
  const int damage = round_damage();
  const int hits_needed = (deer.hp + damage - 1) / damage;
  ASSERT_GT(hits_needed, 1) << "the deer should stand more than one body shot";
  for (int i = 0; i < hits_needed; ++i) {
    EXPECT_EQ(DamageManager::KilledAnimal, 0) << "dead after " << i << " hits";
    wait_ready();
    shoot_part(deer, "Body");
    step(2);
  }
  EXPECT_EQ(DamageManager::KilledAnimal, 1);
  EXPECT_TRUE(!ref || !ref->object().active_self());
  EXPECT_NE(engine->find("deer_dead0"), nullptr);
}

TEST_F(ShotTest, HeadShotKillTakesTheHeadShotBody) {
  start_mission(1);
  DamageManager& deer = place_target(30);
  deer.hp = 25;
  shoot_part(deer, "Head");
  step(2);
  EXPECT_EQ(DamageManager::KilledAnimal, 1);
  EXPECT_NE(engine->find("deer_dead2"), nullptr);
}

// A lion that turns on the hunter is the same animal with the same wounds, and the rifle
// still kills it: the crosshair sees its zones, the hit pays and the kill counts.
TEST_F(ShotTest, AHostileLionCanBeShotDeadAndPays) {
  start_mission(5);
  DamageManager& passive = place_target(20);  // within its 25 m: it turns at once
  hs::Ref<DamageManager> passive_ref(passive);
  passive.hp = round_damage() - 1;  // already wounded: one more body shot is its last
  step(2);
  ASSERT_FALSE(passive_ref) << "the lion should have turned";
  DamageManager* hostile = nullptr;
  for (DamageManager* d : animals())
    if (auto* ai = d->get_component<hs::AnimalAI>(); ai && ai->aggression == hs::AnimalAI::kHostile)
      hostile = d;
  ASSERT_NE(hostile, nullptr);
  EXPECT_EQ(hostile->hp, round_damage() - 1) << "the wounds go with it";
  // Held still where it turned, so the shot is about the zones and not the chase.
  hostile->get_component<hs::AnimalAI>()->set_enabled(false);
  hostile->get_component<hs::NavMeshAgent>()->set_enabled(false);
  hostile->get_component<hs::Animation>()->set_enabled(false);
  hs::Ref<DamageManager> lion(hostile);
  shoot_part(*hostile, "Body");
  EXPECT_EQ(text_of(hud().hitText), "BODY SHOT");
  EXPECT_EQ(coins(), 500);
  step(2);
  EXPECT_EQ(DamageManager::KilledAnimal, 1);
  EXPECT_TRUE(!lion || !lion->object().active_self());
}

// A shot outside bullet time never touches the cameras, and its bullet flies 0.01 s later.
class NoBulletTimeTest : public ShotTest {
 protected:
  void expect_plain_shot() {
    fire();
    hs::SceneObject* bullet = gun().live_bullet();
    ASSERT_NE(bullet, nullptr);
    hs::Ref<hs::ActionBullet> flight(bullet->get_component<hs::ActionBullet>());
    double fired = engine->time().time;
    bool flew = false;
    for (int i = 0; i < 600 && gun().live_bullet(); ++i) {
      step();
      ASSERT_TRUE(main_camera().enabled());
      ASSERT_TRUE(gun().gunCam->enabled() || gun().Zooming);
      ASSERT_FALSE(gun().followCam->enabled());
      if (!flew && flight && flight->enabled()) {
        flew = true;
        EXPECT_GE(engine->time().time - fired, Gun::kBulletOnDelay - 1e-6);
      }
    }
    EXPECT_TRUE(flew);
    step(2);
    EXPECT_FLOAT_EQ(engine->time().time_scale, 1.0f) << "normal time once the bullet is gone";
  }
};

TEST_F(NoBulletTimeTest, TwoKillsMissingWithAGreenCrosshair) {
  start_mission(1);
  DamageManager& deer = place_target(40);
  aim_at(part_position(deer, "Body"));
  ASSERT_EQ(gun().simpleAim->color, hs::Color::green());
  expect_plain_shot();
}

// Pause and the briefing own the time scale: the rifle only gives back the time its own
// shots slowed.
TEST_F(NoBulletTimeTest, TheRifleLeavesPauseAndTheBriefingFreezeAlone) {
  start_mission(1);
  hud().OnTapPause();
  step(5);
  EXPECT_FLOAT_EQ(engine->time().time_scale, 0.0f);
  hud().OnTapResume();
  engine->time().time_scale = 1e-7f;
  step(5);
  EXPECT_FLOAT_EQ(engine->time().time_scale, 1e-7f);
}

TEST_F(NoBulletTimeTest, RedCrosshairOnTheLastKill) {
  start_mission(0);
  DamageManager& gazelle = place_target(40);
  hs::Vec3 body = part_position(gazelle, "Body");
  // A tree trunk between the hunter and the animal.
  hs::SceneObject& tree = engine->create_object("Tree");
  tree.transform().set_position(hs::lerp(eye(), body, 0.5f));
  tree.add<hs::BoxCollider>(hs::Vec3{1, 6, 1});
  aim_at(body);
  ASSERT_EQ(gun().simpleAim->color, hs::Color::red());
  EXPECT_EQ(engine->find("showDistance"), nullptr);
  expect_plain_shot();
}

}  // namespace
}  // namespace rifle_test
