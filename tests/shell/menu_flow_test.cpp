// From a first launch to the hunt, by taps only: consent, splash, main menu, mission,
// environment, gun shop and the loader's bar.
#include <vector>

#include "core/GlobalScripts.h"
#include "core/SavedProgress.h"
#include "scene_fixture.h"
#include "shell/Guns_Selection_Tarn.h"
#include "shell/LevelSelection_Tarn.h"

namespace {

// Walks through the real menu scenes by tapping named controls and checks along the way which
// panels are up and what has been chosen. Each tap also runs one frame, so the checks after it see
// what the handlers did. Mission, ground and rifle travel in static fields, coins and owned rifles
// in SavedProgress, and the statics must still hold the choice once the hunt scene has loaded. The
// loader's label reads as an empty string while its object is not up.
class MenuFlowTest : public shell_test::SceneTest {
 protected:
  std::string loader_label() const {
    hs::SceneObject* o = engine->find("loadingText");
    return o ? o->get_component<hs::Text>()->text : "";
  }
};

TEST_F(MenuFlowTest, FirstLaunchToTheHuntByTaps) {
  load(scenes::kStartupName);
  step();
  tap("AgreeBtn");
  ASSERT_TRUE(run_until_scene(scenes::kMainMenuName, 25));
  step();

  tap("Playbtn");
  EXPECT_FALSE(shown("MainMenuPanel"));
  EXPECT_TRUE(shown("LevelSelection_1"));
  // With an empty progress store only the first mission is open; the second is on screen but
  // cannot be pressed.
  EXPECT_FALSE(engine->find("Level2")->get_component<hs::Button>()->interactable);

  tap("Level1");
  EXPECT_TRUE(shown("Mission1"));
  tap("SelectBtn");
  // The index counts from zero: Level1 gives 0, and Level8 in the next test gives 7.
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 0);
  EXPECT_TRUE(shown("EnvirponmentPanel"));

  tap("Forest");
  EXPECT_EQ(LevelSelection_Tarn::mymode, 1);
  EXPECT_TRUE(shown("GunSelectionPanel"));
  EXPECT_TRUE(shown("GunsModels"));
  step();  // the shop starts
  EXPECT_EQ(engine->find("Cash")->get_component<hs::Text>()->text, "$ 0");
  EXPECT_TRUE(shown("Selectbtn"));  // rifle 0 is always owned
  EXPECT_FALSE(shown("GunsBuy"));

  tap("Selectbtn");
  const std::uint64_t started = engine->time().frame_count;
  EXPECT_TRUE(shown("Loading"));
  EXPECT_FALSE(shown("LevelSelection_1"));
  std::vector<std::string> labels;
  // The frame limit ends the loop if the hunt never loads, so the scene check below fails instead
  // of the test hanging.
  while (scene() == scenes::kMainMenuName && engine->time().frame_count < started + 1000) {
    std::string label = loader_label();
    // A label is kept only when it changes, so a percentage that stands for several frames is
    // listed once.
    if (labels.empty() || labels.back() != label) labels.push_back(label);
    step();
  }
  ASSERT_EQ(scene(), scenes::kGameplayName);
  EXPECT_GE(engine->time().frame_count - started, 334u);
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.back(), "<size=35>100%</size>");
  // Whole percents, counting up.
  EXPECT_EQ(labels[1], "<size=35>0%</size>");
  EXPECT_EQ(labels[2], "<size=35>1%</size>");
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 0);
  EXPECT_EQ(LevelSelection_Tarn::mymode, 1);
  EXPECT_EQ(Guns_Selection_Tarn::g_no, 0);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Selection), 0);
}

TEST_F(MenuFlowTest, BoughtRifleIsTakenIntoTheHunt) {
  SavedProgress::SetInt(SavedProgress::Coins, 25000);
  // Unlocked 7 opens the missions up to the eighth, which makes Level8 tappable.
  SavedProgress::SetInt(SavedProgress::Unlocked, 7);
  load(scenes::kMainMenuName);
  step();
  tap("Playbtn");
  tap("Level8");
  tap("SelectBtn");
  tap("Desert");
  step();
  tap("NextBtn");
  step(2);
  tap("NextBtn");
  step(2);
  EXPECT_EQ(Guns_Selection_Tarn::g_no, 2);
  EXPECT_EQ(engine->find("CashRequired")->get_component<hs::Text>()->text, "$20,000");
  tap("GunsBuy");
  // 25,000 coins less the price of 20,000.
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 5000);
  EXPECT_EQ(SavedProgress::GetInt("Gun2"), 1);
  EXPECT_TRUE(shown("PurchasedText"));
  tap("Selectbtn");
  ASSERT_TRUE(run_until_scene(scenes::kGameplayName, 10));
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 7);
  EXPECT_EQ(LevelSelection_Tarn::mymode, 2);
  EXPECT_EQ(Guns_Selection_Tarn::g_no, 2);
}

TEST_F(MenuFlowTest, BackingOutOfTheShopAndReturningCanStillStart) {
  load(scenes::kMainMenuName);
  step();
  tap("Playbtn");
  tap("Level1");
  tap("SelectBtn");
  tap("Snow");
  step();
  tap("BackBtn");  // shop → environment
  EXPECT_TRUE(shown("EnvirponmentPanel"));
  tap("Snow");
  step();
  EXPECT_TRUE(engine->find("Selectbtn")->get_component<hs::Button>()->interactable);
  tap("Selectbtn");
  EXPECT_TRUE(shown("Loading"));
}

}  // namespace
