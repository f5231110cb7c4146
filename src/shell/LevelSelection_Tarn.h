#pragma once
// The mission selection panel of the main menu: mission list with the unlocked missions
// open, a card per mission, the environment choice and the step into the gun shop.
#include <array>
#include <string>
#include <vector>

#include "platform/core/run_state.h"
#include "platform/ui/ui.h"
#include "shell/SceneRefs.h"

class LevelSelection_Tarn : public hs::Component {
 public:
  shell::ObjectRef GunSelectionPanel;
  shell::ObjectRef GunsModels;
  shell::ObjectRef LevelsSelectionPanel;
  shell::ObjectRef EnvirponmentPanel;
  std::array<shell::ObjectRef, 2> titleTxt;       // 0: over the list, 1: while a card is open
  std::vector<shell::ObjectRef> Levels;           // mission buttons, index = mission
  std::vector<shell::ObjectRef> LevelsContainer;  // mission cards, one per button
  // Chosen environment: 0 snow, 1 forest, 2 desert.
  static inline hs::RunValue<int> mymode{0};
  int UnlockedLevels = 0;
  shell::ObjectRef BackMain;
  hs::Ref<hs::Button> Start_button;
  // The animal named by the last mission picked; kept for the scene's own use.
  static inline hs::RunValue<std::string> SelectedAnimal{std::string()};

  // Marker children of a mission button: 1 the selection effect, 4 the highlight.
  static constexpr int SelectEffectChild = 1;
  static constexpr int HighlightChild = 4;

  void on_enable() override;
  void on_disable() override;

  void SelectMission(int mission);
  void OnBackToMissions();
  void SelectLevel(int mission);
  void Environmen_Sel(int mode);
  void Select_Env();
  void Start_Game();
  void Backtomain();
  void Select_Effect_off();
  void SelectLevelAnimal(std::string text);

  // Refreshes the mission list from "Unlocked".
  void Start_();

 private:
  void SetMarkerShown(int child, bool shown, std::size_t first_buttons);
};
