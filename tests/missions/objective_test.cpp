// The objective tracker: character choice, the enemy counter and staged objectives.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "core/GlobalScripts.h"
#include "core/SavedProgress.h"
#include "missions/ObjectiveHandler.h"
#include "missions/Timer.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "support/temp_dir.h"

namespace {

class ObjectiveTest : public hs::testing::EngineTest {
 protected:
  // The order of the children matters, since the tests reach them by index: 0 carries the skinned
  // renderer and 2 is the one expected to be hidden. The character starts inactive, so seeing it
  // active proves the tracker switched it on.
  hs::SceneObject& character(const char* name) {
    auto& c = engine->create_object(name);
    engine->create_object("Body", &c).add<hs::SkinnedMeshRenderer>();
    engine->create_object("Arms", &c);
    engine->create_object("Gear", &c);
    c.set_active(false);
    return c;
  }
  // Everything the tracker depends on is made first: the saved selection, the clock, both
  // characters and the text fields. Only then is its object activated and stepped, so its start
  // code sees the complete setup.
  ObjectiveHandler& build(int selection, std::vector<std::shared_ptr<Level>> levels = {}) {
    SavedProgress::SetInt(SavedProgress::Selection, selection);
    engine->create_object("Timer").add<Timer>();
    p0 = &character("players");
    p1 = &character("players1");
    auto& counter = engine->create_object("Counter").add<hs::Text>();
    auto& banner = engine->create_object("Banner");
    auto& text = engine->create_object("Text", &banner).add<hs::Text>();
    banner.set_active(false);
    // Wired while inactive, as a scene wires it before its first start step.
    auto& holder = engine->create_object("Tracker");
    holder.set_active(false);
    auto& t = holder.add<ObjectiveHandler>();
    t.players = p0;
    t.players1 = p1;
    t.killedEnemies = counter;
    t.lastcheckpointtext = text;
    t.AllObjectives = std::move(levels);
    holder.set_active(true);
    step();
    hs::time().time_scale = 1;  // past the briefing freeze the clock starts with
    return t;
  }
  // Relies on find passing over inactive objects: the banner exists from build on, and only its
  // active state changes.
  bool banner_shown() { return engine->find("Banner") != nullptr; }
  // Reads through the tracker's own reference, so the text can be checked while the banner is
  // hidden.
  std::string banner_text() {
    return engine->find_component<ObjectiveHandler>()->lastcheckpointtext->text;
  }

  hs_test::FreshDataDir data;
  hs::SceneObject* p0 = nullptr;
  hs::SceneObject* p1 = nullptr;
};

// Every objective gets the same number of default associated entries. For a kill objective that
// number is the enemy total, so 5 entries give a counter of "0/5".
std::shared_ptr<Level> level_of(std::vector<ObjectiveTypes> types, int associated = 0) {
  auto level = std::make_shared<Level>();
  for (ObjectiveTypes type : types) {
    Objective o;
    o.type = type;
    o.AsociatedObjects.resize(static_cast<size_t>(associated));
    level->All.push_back(o);
  }
  return level;
}

TEST_F(ObjectiveTest, SelectionShowsItsCharacterWithoutBodyAndThirdChild) {
  build(0);
  EXPECT_TRUE(p0->active_self());
  EXPECT_FALSE(
      p0->transform().child(0).object().get_component<hs::SkinnedMeshRenderer>()->enabled());
  EXPECT_TRUE(p0->transform().child(1).object().active_self());
  EXPECT_FALSE(p0->transform().child(2).object().active_self());
  EXPECT_FALSE(p1->active_self());
}

// Only selections 0 and 1 have a character; any other value must leave both inactive rather than
// fall back to one.
TEST_F(ObjectiveTest, UnknownSelectionShowsNeither) {
  build(2);
  EXPECT_FALSE(p0->active_self());
  EXPECT_FALSE(p1->active_self());
}

TEST_F(ObjectiveTest, EnemyKilledCountsOnKillObjectivesOnly) {
  ObjectiveHandler& t = build(0, {level_of({ObjectiveTypes::Secure})});
  t.EnemyKilled();
  EXPECT_EQ(t.KilledEnem, 0);
  EXPECT_EQ(t.killedEnemies->text, "");

  // Replacing the level is not enough by itself: InitObjeiveMech has to run again to take the
  // enemy total from the new objective and reset the counter text.
  t.AllObjectives[0] = level_of({ObjectiveTypes::Kill}, 5);
  t.InitObjeiveMech();
  EXPECT_EQ(t.killedEnemies->text, "0/5");
  for (int i = 0; i < 3; ++i) t.EnemyKilled();
  EXPECT_EQ(t.killedEnemies->text, "3/5");
  for (int i = 0; i < 4; ++i) t.EnemyKilled();
  // Three kills and then four make 7 against a total of 5, so the remainder is 5 - 7 = -2.
  EXPECT_EQ(t.Enemies, -2);  // keeps counting past the total
  EXPECT_EQ(t.KilledEnem, 7);
}

// The cases sit on both sides of each change in the allowance. With five enemies, 400 seconds is
// 80 per enemy up to mission 5, 300 is 60 for missions 6 to 10, and 200 is 40 from mission 11.
TEST_F(ObjectiveTest, BeginningTheObjectivesSetsTheMissionTimePerEnemy) {
  struct Case {
    int mission;
    float seconds;
  } cases[] = {{0, 400}, {5, 400}, {6, 300}, {10, 300}, {11, 200}, {29, 200}};
  // The vector copies the shared pointer, so all thirty missions use one Level object and differ
  // only by index.
  std::vector<std::shared_ptr<Level>> levels(30, level_of({ObjectiveTypes::Kill}, 5));
  ObjectiveHandler& t = build(0, levels);
  for (const Case& c : cases) {
    GlobalScripts::CurrLevelIndex = c.mission;
    t.InitObjeiveMech();
    EXPECT_FLOAT_EQ(Timer::TimeManager_Tarn.get()->time, c.seconds) << c.mission;
  }
}

TEST_F(ObjectiveTest, MissionTwoPrisonersBannerThenOneMoreObjective) {
  GlobalScripts::CurrLevelIndex = 2;
  // Levels are looked up by mission index, so two empty slots come first to put this one at index
  // 2.
  ObjectiveHandler& t = build(
      0, {nullptr, nullptr,
          level_of({ObjectiveTypes::Secure, ObjectiveTypes::Secure, ObjectiveTypes::Secure,
                    ObjectiveTypes::Secure, ObjectiveTypes::Secure, ObjectiveTypes::Secure})});
  t.InitObjeiveMech();
  // Starting from 2 makes the next call reach 3, the step that announces the freed prisoners,
  // without playing the earlier objectives.
  t.Progress = 2;
  t.Progressed();
  EXPECT_EQ(t.Progress, 3);
  EXPECT_EQ(banner_text(), "Congratulations All prisoners are free Now");
  // At 60 steps a second this is 174 steps. The 12 that follow make 186, or 3.1 seconds, so the
  // delayed advance to 4 is pinned between the two checks.
  step(static_cast<int>(2.9f * 60));
  EXPECT_FALSE(banner_shown());
  EXPECT_EQ(t.Progress, 3);
  step(12);  // 3.1 s
  EXPECT_TRUE(banner_shown());
  EXPECT_EQ(t.Progress, 4);
  step(5 * 60);  // 8.1 s
  EXPECT_FALSE(banner_shown());
}

TEST_F(ObjectiveTest, BannerWithoutTextIsEmptied) {
  ObjectiveHandler& t = build(0);
  std::string old = "old";
  t.settextontext(&old);
  // A null text must clear what the earlier call left, not keep "old", and the banner still
  // appears and hides on its usual timing.
  t.settextontext(nullptr);
  EXPECT_EQ(banner_text(), "");
  step(12);
  EXPECT_TRUE(banner_shown());
  step(180);
  EXPECT_FALSE(banner_shown());
}

TEST_F(ObjectiveTest, FadeCoversSwapsAndUncovers) {
  auto& cover = engine->create_object("Cover").add<hs::Image>();
  // The cover begins transparent and inactive, so finding it active later shows that the fade
  // itself raised it.
  cover.color.a = 0;
  cover.object().set_active(false);
  auto level = level_of({ObjectiveTypes::Kill, ObjectiveTypes::Kill}, 2);
  auto& shown_first = engine->create_object("First");
  auto& shown_next = engine->create_object("Next");
  shown_next.set_active(false);
  // Both entries of the first objective name the same object, while the second objective has one
  // filled entry and one left at its defaults.
  for (auto& a : level->All[0].AsociatedObjects) a = {true, {}, &shown_first, {}};
  level->All[1].AsociatedObjects[0] = {false, {}, &shown_next, {}};
  ObjectiveHandler& t = build(0, {level});
  t.toFade = cover;
  t.InitObjeiveMech();
  t.Progressed();
  EXPECT_TRUE(cover.object().active_self());
  // The objects are swapped once the screen is covered, so the player does not see the change. By
  // then the fade must already have turned to uncovering, which the next 64 steps complete.
  step(62);  // a little over one second covers the screen
  EXPECT_FALSE(shown_first.active_self());
  EXPECT_TRUE(shown_next.active_self());
  EXPECT_TRUE(t.fadeOut);
  step(64);
  EXPECT_FALSE(t.fading);
  EXPECT_FALSE(cover.object().active_self());
}

}  // namespace
