#include "shell/USER_INTERFACE.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "core/GlobalScripts.h"
#include "core/MissionTable.h"
#include "core/SavedProgress.h"
#include "core/StoreLinks.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/services/device.h"
#include "platform/services/prefs.h"

using shell::Hide;
using shell::Show;

// Registered in the first step already, so every other component's start can reach it.
void USER_INTERFACE::on_create() {
  instance = hs::Ref<USER_INTERFACE>(this);
}

void USER_INTERFACE::on_start() {
  // A mission left while paused must not leave the menu frozen.
  hs::time().time_scale = 1.0f;
  instance = hs::Ref<USER_INTERFACE>(this);
  GlobalScripts::CurrLevelIndex = SavedProgress::GetInt(SavedProgress::CurrentMission, 0);
}

void USER_INTERFACE::OnPlayButtonClicked() {
  SelectBtton();
  PlayClick();
}

void USER_INTERFACE::SelectBtton() {
  SavedProgress::SetInt(SavedProgress::Selection, index);
  Hide(MainMenuPanel);
  Show(LevelSelection_1);
}

void USER_INTERFACE::Back() {
  Show(MainMenuPanel);
  Hide(LevelSelection_1);
}

void USER_INTERFACE::OnBackToMain() {
  Back();
  PlayClick();
}

void USER_INTERFACE::ChangePlayer() {
  Hide(MainMenuPanel);
  PlayClick();
}

// The character view has one character for now; its arrows only say they were pressed.
void USER_INTERFACE::ClickLeft() {
  hs::log_info("left");
}
void USER_INTERFACE::ClickRight() {
  hs::log_info("right");
}

void USER_INTERFACE::OnOkay() {
  Show(MainMenuPanel);
  PlayClick();
}

void USER_INTERFACE::settingON() {
  Show(SETTINGPANEL);
  Hide(MainMenuPanel);
}

void USER_INTERFACE::settingOFF() {
  Hide(SETTINGPANEL);
  Show(MainMenuPanel);
}

void USER_INTERFACE::OnExit() {
  Show(ExitPanel);
  Hide(MainMenuPanel);
  PlayClick();
}

void USER_INTERFACE::OnClickNo() {
  PlayClick();
  Hide(ExitPanel);
  Show(MainMenuPanel);
}

// The exit confirmation's own bindings decide what Yes does; the menu only clicks.
void USER_INTERFACE::OnClickYes() {
  PlayClick();
}

void USER_INTERFACE::SetPrivacyButtonsShown(bool shown) {
  for (const shell::ObjectRef* b : {&RateBtn, &Morebtn, &PrivacyBtn, &ExitBtn, &Playbtn})
    shell::SetShown(*b, shown);
}

void USER_INTERFACE::OnClickPrivacy() {
  PlayClick();
  Show(PrivacySubPanel);
  SetPrivacyButtonsShown(false);
}

void USER_INTERFACE::OnClickCross() {
  PlayClick();
  Hide(PrivacySubPanel);
  SetPrivacyButtonsShown(true);
}

void USER_INTERFACE::On_Privacy() {
  hs::open_uri(StoreLinks::PrivacyPolicy());
}

void USER_INTERFACE::OnRateButtonClicked() {
  hs::open_uri(StoreLinks::RateTarget());
  PlayClick();
}

void USER_INTERFACE::OnMoreButtonClicked() {
  hs::open_uri(StoreLinks::DeveloperListing());
  PlayClick();
}

void USER_INTERFACE::OnReset() {
  SavedProgress::SetInt(SavedProgress::CurrentMission, 0);
  GlobalScripts::CurrLevelIndex = 0;
  PlayClick();
}

void USER_INTERFACE::OnClickContinue() {
  // Continue takes the player on from where he has got to: the furthest open mission.
  if (std::optional<int> unlocked = hs::Prefs::shared().try_get_int(SavedProgress::Unlocked))
    GlobalScripts::CurrLevelIndex = std::clamp(*unlocked, 0, MissionTable::kMissionCount - 1);
  Show(loading);
  HS_INVOKE(LoadTheScene, 10.0f);
  PlayClick();
}

void USER_INTERFACE::OnClickNewGame() {
  Show(loading);
  SavedProgress::SetInt(SavedProgress::CurrentMission, 0);
  GlobalScripts::CurrLevelIndex = 0;
  PlayClick();
  HS_INVOKE(LoadTheScene, 15.0f);
}

void USER_INTERFACE::OnAskNewGame() {
  PlayClick();
  Hide(MainMenuPanel);
  Show(NewGamePanel);
}

void USER_INTERFACE::OnCancelNewGame() {
  PlayClick();
  Hide(NewGamePanel);
  Show(MainMenuPanel);
}

void USER_INTERFACE::LoadTheScene() {
  engine().load_scene(DirectLoadBuildIndex);
}

void USER_INTERFACE::OnOK() {
  Show(loading);
  Hide(MainMenuPanel);
  Hide(LevelSelection_1);
  PlayClick();
  HS_START_ROUTINE(LoadScene);
}

hs::Image* USER_INTERFACE::BarImage() const {
  hs::SceneObject* bar = loadingBar.get();
  return bar ? bar->get_component<hs::Image>() : nullptr;
}

namespace {
// "F0": no decimals, rounded half away from zero as the label has always shown it.
std::string PercentLabel(float fill) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.0f", static_cast<double>(std::round(fill * 100.0f)));
  return std::string("<size=35>") + digits + "%</size>";
}
}  // namespace

hs::Routine USER_INTERFACE::LoadScene() {
  co_await hs::next_frame();
  async_ = engine().load_scene_async(GameplaySceneName);
  // Held back: the menu stays until the bar says 100%.
  async_->allow_activation = false;
  // The bar runs its full course even when the scene is ready sooner, so the player
  // always sees it reach 100% before the scene takes over.
  while (!async_->done) {
    hs::Image* image = BarImage();
    float fill = 0.0f;
    if (image) {
      image->set_fill_amount(image->fill_amount() + BarStep);
      fill = image->fill_amount();
    }
    if (hs::Text* label = loadingText.get()) label->text = PercentLabel(fill);
    if (async_->progress >= 0.9f && fill == 1.0f) async_->allow_activation = true;
    co_await hs::next_frame();
  }
}

hs::Routine USER_INTERFACE::GamePlay_Scene() {
  co_await hs::wait_seconds(0.1f);
  engine().load_scene(DirectLoadBuildIndex);
}

void USER_INTERFACE::PlayClick() {
  hs::SceneObject* sound = engine().find("ButtonClickSound");
  if (!sound) return;
  if (hs::AudioSource* source = sound->get_component<hs::AudioSource>())
    source->play_one_shot(source->clip);
}
