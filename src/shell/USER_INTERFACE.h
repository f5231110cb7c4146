#pragma once
// The main menu controller: owns the menu's panels and the two ways of leaving the menu
// for a mission (the progress-bar loader of "play_tarn", and the delayed load of build
// position 5 behind Continue and New Game).
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/run_state.h"
#include "platform/ui/ui.h"
#include "shell/SceneRefs.h"

class USER_INTERFACE : public hs::Component {
 public:
  hs::Ref<hs::Text> loadingText;
  shell::ObjectRef loadingBar;  // carries the filled image the loader advances
  static inline hs::RunValue<hs::Ref<USER_INTERFACE>> instance{hs::Ref<USER_INTERFACE>()};
  shell::ObjectRef loading;  // optional loading overlay
  shell::ObjectRef ExitPanel;
  shell::ObjectRef MainMenuPanel;
  shell::ObjectRef LevelSelection_1;
  shell::ObjectRef SETTINGPANEL;
  shell::ObjectRef PrivacySubPanel;
  shell::ObjectRef NewGamePanel;  // asks before New Game rewinds the mission to resume from
  shell::ObjectRef Playbtn, RateBtn, Morebtn, ExitBtn, PrivacyBtn;
  static inline hs::RunValue<int> index{0};

  // Build position Continue and New Game load; the gameplay scene by name for the loader.
  static constexpr int DirectLoadBuildIndex = 5;
  static constexpr const char* GameplaySceneName = "play_tarn";
  // The bar's step per frame: at least 334 frames from empty to full.
  static constexpr float BarStep = 0.003f;

  void on_create() override;
  void on_start() override;

  void OnPlayButtonClicked();
  void SelectBtton();
  void Back();
  void OnBackToMain();
  void ChangePlayer();
  void ClickLeft();
  void ClickRight();
  void OnOkay();
  void settingON();
  void settingOFF();
  void OnExit();
  void OnClickNo();
  void OnClickYes();
  void OnClickPrivacy();
  void OnClickCross();
  void On_Privacy();
  void OnRateButtonClicked();
  void OnMoreButtonClicked();
  void OnReset();
  void OnClickContinue();
  void OnClickNewGame();
  // The main menu's New Game button: asks first; Yes runs OnClickNewGame, No goes back.
  void OnAskNewGame();
  void OnCancelNewGame();
  void LoadTheScene();
  void OnOK();

  hs::Routine LoadScene();
  // Kept for scenes that bind it; nothing in the menu starts it.
  hs::Routine GamePlay_Scene();

  // The background load the loader is running, for the scene's own checks.
  const std::shared_ptr<hs::AsyncLoad>& background_load() const { return async_; }

 private:
  void PlayClick();
  void SetPrivacyButtonsShown(bool shown);
  hs::Image* BarImage() const;

  std::shared_ptr<hs::AsyncLoad> async_;
};
