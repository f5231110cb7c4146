#include "missions/GamePlay_UI_Handler_Tarn.h"

#include <optional>

#include "animals/DamageManager.h"
#include "animals/HuntEvents.h"
#include "core/GlobalScripts.h"
#include "core/Instance.h"
#include "core/NumberText.h"
#include "core/SavedProgress.h"
#include "missions/LevelsContoller_Tarn.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "shell/Guns_Selection_Tarn.h"
#include "shell/SceneRefs.h"

namespace {

void set_text(const hs::Ref<hs::SceneObject>& object, const std::string& text) {
  if (hs::SceneObject* o = object.get())
    if (hs::Text* t = o->get_component<hs::Text>()) t->text = text;
}

void set_time_and_volume(float scale, float volume) {
  hs::time().time_scale = scale;
  hs::audio::set_listener_volume(volume);
}

// Mission outcome lines, so a headless run and its tests can follow the hunt.
std::string MissionLine(int L) {
  return "mission " + std::to_string(L) + ": ";
}

template <class T>
bool covers(const std::vector<T>& v, int L) {
  return L >= 0 && static_cast<size_t>(L) < v.size();
}

}  // namespace

std::string GamePlay_UI_Handler_Tarn::BriefingText(int L) const {
  LevelsContoller_Tarn* levels = Live(LevelsContoller_Tarn::instance);
  if (!levels || !covers(kills, L) || !covers(WithInTexts, L) || !covers(levels->TimeCount, L))
    return {};
  const char* prefix = L == 26 ? "Kill  " : "HUNT  ";
  return prefix + NumberText(kills[L]) + WithInTexts[L] + NumberText(levels->TimeCount[L]) +
         " Seconds";
}

int GamePlay_UI_Handler_Tarn::KillTarget(int L) const {
  return covers(kills, L) ? kills[L] : -1;
}

void GamePlay_UI_Handler_Tarn::on_create() {
  instance = hs::Ref<GamePlay_UI_Handler_Tarn>(this);
  // The current HUD decides the outcome: a kill checks the target, the hunter's death fails.
  HuntEvents::damage_flash = BloodImage;
  HuntEvents::target_reached = false;
  on_animal_killed_ = HuntEvents::animal_killed.ref().connect([this] {
    if (Live(instance) == this) Complete_level();
  });
  on_hunter_killed_ = HuntEvents::hunter_killed.ref().connect([this] {
    if (Live(instance) == this) Level_Failed();
  });
  int rifle = Guns_Selection_Tarn::g_no;
  for (auto* models : {&GunsModel, &DummyGuns}) {
    for (auto& m : *models) shell::Hide(m);
    if (covers(*models, rifle)) shell::Show((*models)[rifle]);
  }
  shell::Show(ObjectivePanel);
}

void GamePlay_UI_Handler_Tarn::on_start() {
  int L = GlobalScripts::CurrLevelIndex;
  if (L >= 0 && L <= kLastMission) {
    if (ObjectiveText) ObjectiveText->text = BriefingText(L);
    hs::log_info(MissionLine(L) + "briefing \"" + BriefingText(L) + "\"");
    if (Animalname && covers(HuntTexts, L)) Animalname->text = HuntTexts[L];
  }
  hs::SceneObject* rig = player.get();
  hs::SceneObject* spot = covers(playerposition, L) ? playerposition[L].get() : nullptr;
  if (rig && spot) {
    rig->transform().set_position(spot->transform().position());
    rig->transform().set_rotation(spot->transform().rotation());
    if (hs::Transform* stand = spot->transform().find("Stand")) stand->object().set_active(true);
  } else if (rig) {
    hs::log_warning("GamePlay_UI_Handler_Tarn: no player spawn point for mission " +
                    std::to_string(L));
  }
}

void GamePlay_UI_Handler_Tarn::on_frame() {
  int L = GlobalScripts::CurrLevelIndex;
  if (HuntedAnimal)
    HuntedAnimal->text = std::to_string(DamageManager::KilledAnimal.get()) + "/" +
                         (covers(kills, L) ? std::to_string(kills[L]) : std::string("-"));
  if (loading && loadingimage) {
    loadingimage->set_fill_amount(loadingimage->fill_amount() + kRestartBarRate * hs::time().delta);
    if (loadingimage->fill_amount() >= 1.0f) {
      loading = false;
      HS_START_ROUTINE(Loading_off);
    }
  }
}

hs::Routine GamePlay_UI_Handler_Tarn::Loading_off() {
  co_await hs::wait_seconds(0.5f);
  if (loadingimage) loadingimage->set_fill_amount(0);
  shell::Hide(loadingPanel);
  ReloadActiveScene();
}

void GamePlay_UI_Handler_Tarn::ReloadActiveScene() {
  engine().load_scene(engine().active_scene_name());
}

// ---- shot rewards ------------------------------------------------------------------------

void GamePlay_UI_Handler_Tarn::ShowReward(const char* banner, const char* amount, int coins) {
  shell::Show(hitText);
  shell::Show(ScoreText);
  set_text(hitText, banner);
  set_text(ScoreText, amount);
  SavedProgress::AddInt(SavedProgress::Coins, coins);
  hitText_Off();
}

void GamePlay_UI_Handler_Tarn::HeadShotScore() {
  ShowReward("HEAD SHOT", "$300", kHeadShotCoins);
}
void GamePlay_UI_Handler_Tarn::BodyShotScore() {
  ShowReward("BODY SHOT", "$500", kBodyShotCoins);
}

// Every reward schedules its own hide; a second hit does not postpone the first one's.
void GamePlay_UI_Handler_Tarn::hitText_Off() {
  HS_INVOKE(HideRewardTexts, 2.5f);
}

void GamePlay_UI_Handler_Tarn::HideRewardTexts() {
  shell::Hide(hitText);
  shell::Hide(ScoreText);
}

// ---- outcome -----------------------------------------------------------------------------

void GamePlay_UI_Handler_Tarn::Complete_level() {
  int target = KillTarget(GlobalScripts::CurrLevelIndex);
  if (target < 0 || DamageManager::KilledAnimal < target) return;
  killTargetReached_ = true;
  HuntEvents::target_reached = true;
  GlobalScripts::GameStarted = false;
  GlobalScripts::timeOver = true;  // the mission clock freezes at once
  hs::log_info(MissionLine(GlobalScripts::CurrLevelIndex) + "kill target reached");
  HS_INVOKE(Wait, 3.0f);
}

void GamePlay_UI_Handler_Tarn::Wait() {
  Level_Completed();
}

void GamePlay_UI_Handler_Tarn::Level_Completed() {
  set_time_and_volume(1, 0);
  int L = GlobalScripts::CurrLevelIndex;
  // Read and raised in one step of the store: a store that cannot be read is not "unlocked"
  // back to 1, and another copy of the game completing a mission meanwhile is not undone.
  SavedProgress::UpdateInt(SavedProgress::Unlocked,
                           [L](int unlocked) { return L >= unlocked ? unlocked + 1 : unlocked; });
  HS_INVOKE(Waitcross, 3.0f);
  shell::Show(everything_panels);
  hs::log_info(MissionLine(L) + "completed");
}

void GamePlay_UI_Handler_Tarn::Waitcross() {
  shell::Show(crossbutton);
}

void GamePlay_UI_Handler_Tarn::Level_Failed() {
  // The three seconds between the last kill and the success belong to the win.
  if (killTargetReached_) return;
  set_time_and_volume(0, 0);
  shell::Show(failedPanel);
  hs::log_info(MissionLine(GlobalScripts::CurrLevelIndex) + "failed");
}

// ---- buttons -----------------------------------------------------------------------------

void GamePlay_UI_Handler_Tarn::OnObjectiveOk() {
  GlobalScripts::GameStarted = true;
  GlobalScripts::timeOver = false;
  shell::Hide(ObjectivePanel);
  hs::audio::set_listener_volume(1);
  hs::time().time_scale = 1;
  hs::log_info(MissionLine(GlobalScripts::CurrLevelIndex) + "briefing confirmed");
}

void GamePlay_UI_Handler_Tarn::OnTapPause() {
  hs::time().time_scale = 0;
  shell::Show(pausedPanel);
  hs::audio::set_listener_volume(0);
}

void GamePlay_UI_Handler_Tarn::OnTapResume() {
  hs::time().time_scale = 1;
  shell::Hide(pausedPanel);
  hs::audio::set_listener_volume(1);
}

void GamePlay_UI_Handler_Tarn::cross() {
  hs::time().time_scale = 0;
  shell::Show(successPanel);
  shell::Hide(everything_panels);
}

void GamePlay_UI_Handler_Tarn::OnTapNext() {
  set_time_and_volume(1, 1);
  DamageManager::KilledAnimal = 0;
  if (GlobalScripts::CurrLevelIndex >= kLastMission) {
    engine().load_scene(kMainMenuScene);
    return;
  }
  GlobalScripts::CurrLevelIndex = GlobalScripts::CurrLevelIndex + 1;
  ReloadActiveScene();
}

void GamePlay_UI_Handler_Tarn::OnTapRestart_Success() {
  set_time_and_volume(1, 1);
  DamageManager::KilledAnimal = 0;
  ReloadActiveScene();
}

void GamePlay_UI_Handler_Tarn::OnTapRestart() {
  set_time_and_volume(1, 0);
  if (shell::IsShown(successPanel) || shell::IsShown(failedPanel) || shell::IsShown(pausedPanel)) {
    shell::Hide(successPanel);
    shell::Hide(failedPanel);
    shell::Hide(pausedPanel);
    shell::Show(loadingPanel);
  }
  loading = true;
  DamageManager::KilledAnimal = 0;
}

void GamePlay_UI_Handler_Tarn::OnTapHome() {
  set_time_and_volume(1, 1);
  DamageManager::KilledAnimal = 0;
  engine().load_scene(kMainMenuScene);
}
