/*
 * Builds the mission list from the stored unlock value and turns button presses into panel
 * switches. Start_ resets the list on each enable and on the way back from a card. SelectLevel
 * records the mission in GlobalScripts::CurrLevelIndex, Select_Env moves on to the guns, and
 * Start_Game hands over to the menu's OnOK, which starts loading the gameplay scene.
 */
#include "shell/LevelSelection_Tarn.h"

#include "core/GlobalScripts.h"
#include "core/Instance.h"
#include "core/SavedProgress.h"
#include "shell/USER_INTERFACE.h"

using shell::Hide;
using shell::Show;

void LevelSelection_Tarn::on_enable() {
  Show(BackMain);
  Start_();
}

void LevelSelection_Tarn::on_disable() {
  if (hs::Button* start = Start_button.get()) start->interactable = false;
  SetMarkerShown(HighlightChild, false, 4);
}

void LevelSelection_Tarn::Start_() {
  UnlockedLevels = SavedProgress::GetInt(SavedProgress::Unlocked, 0);
  const int buttons = static_cast<int>(Levels.size());
  // A value past the last mission (an older version had more missions, or a completed
  // last mission) is brought back in range so the list stays consistent.
  if (UnlockedLevels >= buttons)
    SavedProgress::UpdateInt(SavedProgress::Unlocked, [buttons](int unlocked) {
      // Tests the value handed in again rather than relying on the earlier read. With 10 buttons a
      // stored 10 becomes 9, while UnlockedLevels stays 10 and still opens every button.
      return unlocked >= buttons ? buttons - 1 : unlocked;
    });
  shell::SetAllShown(LevelsContainer, false);
  shell::SetAllShown(Levels, true);
  for (int i = 0; i < buttons; ++i) {
    hs::SceneObject* o = Levels[static_cast<std::size_t>(i)].get();
    if (!o) continue;
    // Inclusive: a stored 2 opens missions 0, 1 and 2.
    if (hs::Button* b = o->get_component<hs::Button>()) b->interactable = i <= UnlockedLevels;
  }
}

// An index without a card still switches the titles, but opens nothing.
void LevelSelection_Tarn::SelectMission(int mission) {
  Show(titleTxt[1]);
  Hide(BackMain);
  Hide(titleTxt[0]);
  if (mission >= 0 && mission < static_cast<int>(LevelsContainer.size()))
    Show(LevelsContainer[static_cast<std::size_t>(mission)]);
}

void LevelSelection_Tarn::OnBackToMissions() {
  Hide(titleTxt[1]);
  Show(BackMain);
  Show(titleTxt[0]);
  // Also hides the open card, since Start_ switches off all of LevelsContainer.
  Start_();
}

void LevelSelection_Tarn::SelectLevel(int mission) {
  GlobalScripts::CurrLevelIndex = mission;
  Show(EnvirponmentPanel);
  Hide(LevelsSelectionPanel);
  SetMarkerShown(HighlightChild, false, Levels.size());
}

// Other modes reach the gameplay scene unchanged; it keeps its default look for them.
void LevelSelection_Tarn::Environmen_Sel(int mode) {
  mymode = mode;
}

void LevelSelection_Tarn::Select_Env() {
  Hide(EnvirponmentPanel);
  Show(GunSelectionPanel);
  Show(GunsModels);
}

void LevelSelection_Tarn::Start_Game() {
  if (USER_INTERFACE* menu = Live(USER_INTERFACE::instance)) menu->OnOK();
}

void LevelSelection_Tarn::Backtomain() {
  SetMarkerShown(HighlightChild, false, Levels.size());
}

void LevelSelection_Tarn::Select_Effect_off() {
  SetMarkerShown(SelectEffectChild, false, Levels.size());
}

void LevelSelection_Tarn::SelectLevelAnimal(std::string text) {
  SelectedAnimal = std::move(text);
}

void LevelSelection_Tarn::SetMarkerShown(int child, bool shown, std::size_t first_buttons) {
  // first_buttons may exceed the list; the second bound stops at its end.
  for (std::size_t i = 0; i < first_buttons && i < Levels.size(); ++i)
    shell::SetChildShown(Levels[i], child, shown);
}
