#pragma once
// The gameplay HUD and referee: shows the chosen rifle, writes the mission briefing, holds
// the game on the objective panel until the player confirms, shows the kill counter and the
// shot rewards, and decides the outcome (success at the kill target; failure when the clock
// or the player's death says so). It owns the pause, success and failure panels and their
// buttons, and unlocks the next mission.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/run_state.h"
#include "platform/core/signal.h"
#include "platform/ui/ui.h"

class GamePlay_UI_Handler_Tarn : public hs::Component {
 public:
  using ObjectRef = hs::Ref<hs::SceneObject>;
  static inline hs::RunValue<hs::Ref<GamePlay_UI_Handler_Tarn>> instance{nullptr};

  static constexpr int kLastMission = 29;
  static constexpr const char* kMainMenuScene = "USER INTERFACE_Tarn";
  static constexpr float kRestartBarRate = 0.25f;  // fill per second: the bar takes 4 s
  static constexpr int kHeadShotCoins = 300;
  static constexpr int kBodyShotCoins = 500;

  ObjectRef everything_panels;  // completion overlay
  ObjectRef crossbutton;        // its close button
  ObjectRef successPanel, failedPanel, pausedPanel;
  ObjectRef loadingPanel;
  ObjectRef BloodImage;
  ObjectRef ObjectivePanel;
  ObjectRef slidermusic, gameplaymusic;
  std::vector<ObjectRef> GunsModel;  // by rifle number
  std::vector<ObjectRef> DummyGuns;
  ObjectRef hitText, ScoreText;
  ObjectRef DESERTENVIR, FORESTENVIR, SNOWENVIR;
  hs::Ref<hs::Text> HuntedAnimal;
  hs::Ref<hs::Text> Animalname;
  bool loading = false;
  hs::Ref<hs::Image> loadingimage;
  std::vector<int> kills;                 // kill target per mission
  std::vector<ObjectRef> playerposition;  // player spawn point per mission
  ObjectRef player;
  hs::Ref<hs::Text> ObjectiveText;
  // The mission table's two texts per mission, exactly as written.
  std::vector<std::string> HuntTexts;
  std::vector<std::string> WithInTexts;

  // The briefing sentence of mission L, or empty when the tables do not cover it.
  std::string BriefingText(int L) const;
  // Kill target of mission L; missions the table does not cover can never be won.
  int KillTarget(int L) const;
  // The kill target was reached: the mission is won, whatever befalls the hunter after.
  bool KillTargetReached() const { return killTargetReached_; }

  void on_create() override;
  void on_start() override;
  void on_frame() override;

  // Called from other parts of the game.
  void HeadShotScore();
  void BodyShotScore();
  void Complete_level();
  void Level_Failed();
  void hitText_Off();

  // Button handlers.
  void OnObjectiveOk();
  void OnTapPause();
  void OnTapResume();
  void cross();
  void OnTapNext();
  void OnTapRestart_Success();
  void OnTapRestart();
  void OnTapHome();

  // Scheduled steps.
  void Wait();
  void Level_Completed();
  void Waitcross();

 private:
  bool killTargetReached_ = false;
  void ShowReward(const char* banner, const char* amount, int coins);
  void HideRewardTexts();
  hs::Routine Loading_off();
  void ReloadActiveScene();

  hs::Subscription on_animal_killed_;
  hs::Subscription on_hunter_killed_;
};
