// The mission list opens the unlocked missions; choosing a mission and an environment
// sets what the gameplay scene reads.
#include "core/GlobalScripts.h"
#include "shell/LevelSelection_Tarn.h"
#include "shell_fixture.h"

namespace {

class LevelSelectionTest : public shell_test::ShellTest {
 protected:
  // A panel with `buttons` mission buttons (five marker children each) and cards,
  // built inactive so that opening it is the test's first step.
  LevelSelection_Tarn& panel(int buttons) {
    hs::SceneObject& p = object("LevelSelection_1", nullptr, false);
    LevelSelection_Tarn& s = p.add<LevelSelection_Tarn>();
    for (int i = 0; i < buttons; ++i) {
      hs::SceneObject& b = object("Level" + std::to_string(i), &p);
      b.add<hs::Button>();
      for (int c = 0; c < 5; ++c) object("Marker" + std::to_string(c), &b);
      s.Levels.push_back(b);
      s.LevelsContainer.push_back(object("Card" + std::to_string(i), &p));
    }
    s.BackMain = object("BackMain", &p, false);
    s.titleTxt = {object("Title0", &p), object("Title1", &p, false)};
    s.LevelsSelectionPanel = object("List", &p);
    s.EnvirponmentPanel = object("Env", &p, false);
    s.GunSelectionPanel = object("Guns", &p, false);
    s.GunsModels = object("Models", nullptr, false);
    s.Start_button = object("Start", &p).add<hs::Button>();
    return s;
  }
  static std::vector<bool> interactive(const LevelSelection_Tarn& s) {
    std::vector<bool> out;
    for (auto& b : s.Levels) out.push_back(b->get_component<hs::Button>()->interactable);
    return out;
  }
};

TEST_F(LevelSelectionTest, OpeningEnablesExactlyTheUnlockedMissions) {
  struct Case {
    int stored;
    int expected_last_open;
    int stored_after;
  };
  const Case cases[] = {
      {0, 0, 0},     // a fresh game: only the first mission
      {5, 5, 5},     // 0..5 open, 6..29 closed
      {30, 30, 29},  // equal to the button count: rewritten to the last index
      {40, 30, 29},  // an old, larger value: read as 30, every button open
      {-1, 0, -1},   // below the range: the first mission stays open, the store untouched
  };
  for (const Case& c : cases) {
    SavedProgress::SetInt(SavedProgress::Unlocked, c.stored);
    LevelSelection_Tarn& s = panel(30);
    s.object().set_active(true);
    EXPECT_EQ(s.UnlockedLevels, c.expected_last_open) << c.stored;
    EXPECT_EQ(hs::Prefs::shared().get_int(SavedProgress::Unlocked), c.stored_after) << c.stored;
    std::vector<bool> open = interactive(s);
    for (int i = 0; i < 30; ++i)
      EXPECT_EQ(open[static_cast<std::size_t>(i)], i <= c.expected_last_open)
          << c.stored << " button " << i;
    EXPECT_TRUE(s.BackMain->active_self());
    engine->destroy(&s.object());
    step();
  }
}

TEST_F(LevelSelectionTest, ReopeningRefreshesFromTheStore) {
  LevelSelection_Tarn& s = panel(30);
  s.object().set_active(true);
  EXPECT_FALSE(interactive(s)[3]);
  s.object().set_active(false);
  SavedProgress::SetInt(SavedProgress::Unlocked, 3);  // a mission was completed meanwhile
  s.object().set_active(true);
  EXPECT_TRUE(interactive(s)[3]);
  EXPECT_FALSE(interactive(s)[4]);
}

TEST_F(LevelSelectionTest, MissionAndEnvironmentReachTheCrossSceneValues) {
  LevelSelection_Tarn& s = panel(30);
  s.object().set_active(true);
  s.SelectMission(7);
  EXPECT_TRUE(s.LevelsContainer[7]->active_self());
  EXPECT_TRUE(s.titleTxt[1]->active_self());
  EXPECT_FALSE(s.titleTxt[0]->active_self());
  EXPECT_FALSE(s.BackMain->active_self());
  s.Levels[2]->transform().child(4).object().set_active(true);
  s.SelectLevel(7);
  s.Environmen_Sel(1);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 7);
  EXPECT_EQ(LevelSelection_Tarn::mymode, 1);
  EXPECT_TRUE(s.EnvirponmentPanel->active_self());
  EXPECT_FALSE(s.LevelsSelectionPanel->active_self());
  EXPECT_FALSE(s.Levels[2]->transform().child(4).object().active_self());
  s.Select_Env();
  EXPECT_FALSE(s.EnvirponmentPanel->active_self());
  EXPECT_TRUE(s.GunSelectionPanel->active_self());
  EXPECT_TRUE(s.GunsModels->active_self());
  // Leaving without starting keeps both for the next attempt.
  s.object().set_active(false);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 7);
  EXPECT_EQ(LevelSelection_Tarn::mymode, 1);
}

TEST_F(LevelSelectionTest, BackToMissionsClosesTheCardAndClosingSwitchesMarkersOff) {
  LevelSelection_Tarn& s = panel(30);
  s.object().set_active(true);
  s.SelectMission(4);
  s.OnBackToMissions();
  EXPECT_FALSE(s.LevelsContainer[4]->active_self());
  EXPECT_TRUE(s.titleTxt[0]->active_self());
  EXPECT_FALSE(s.titleTxt[1]->active_self());
  EXPECT_TRUE(s.BackMain->active_self());

  for (int i = 0; i < 6; ++i)
    s.Levels[static_cast<std::size_t>(i)]->transform().child(4).object().set_active(true);
  s.Select_Effect_off();
  EXPECT_FALSE(s.Levels[9]->transform().child(1).object().active_self());
  s.object().set_active(false);
  EXPECT_FALSE(s.Start_button->interactable);
  // Closing only clears the first four highlights.
  EXPECT_FALSE(s.Levels[3]->transform().child(4).object().active_self());
  EXPECT_TRUE(s.Levels[4]->transform().child(4).object().active_self());
}

}  // namespace
