// Success, failure, pause, next, restart and home; shot rewards.
#include <gtest/gtest.h>

#include "animals/DamageCharacter.h"
#include "animals/DamageManager.h"
#include "core/SavedProgress.h"
#include "missions/gameplay_fixture.h"
#include "platform/audio/audio.h"

namespace {

// These tests call the HUD's handlers directly instead of tapping, and set the kill counter by
// hand, so each outcome is checked without hunting any animal.
class OutcomeTest : public hs_test::GameplayTest {
 protected:
  // The unlocked value is saved before the scene loads, and the briefing is confirmed before the
  // last step, so the mission is already running when this returns.
  void start(int mission, int unlocked = 0) {
    SavedProgress::SetInt(SavedProgress::Unlocked, unlocked);
    load(mission);
    hud().OnObjectiveOk();
    step();
  }
  // Completion compares the counter with the current mission's kill target, so the counter has to
  // be set before Complete_level is called.
  void reach_target() {
    DamageManager::KilledAnimal = hud().kills[GlobalScripts::CurrLevelIndex];
    hud().Complete_level();
  }
};

TEST_F(OutcomeTest, SuccessUnlocksOnceShowsOverlayThenCloseButtonThenFreezesOnSuccessPanel) {
  start(3, 3);
  reach_target();
  EXPECT_TRUE(GlobalScripts::timeOver);
  EXPECT_FALSE(GlobalScripts::GameStarted);
  // More kills inside the three seconds schedule more completions.
  hud().Complete_level();
  // The checks at 2.9 and 3.1 seconds enclose the three-second delay; three more seconds bring the
  // close button.
  step_seconds(2.9f);
  EXPECT_FALSE(shown(hud().everything_panels));
  step_seconds(0.2f);
  EXPECT_TRUE(shown(hud().everything_panels));
  EXPECT_FALSE(shown(hud().crossbutton));
  EXPECT_FLOAT_EQ(hs::audio::listener_volume(), 0.0f);
  step_seconds(3);
  EXPECT_TRUE(shown(hud().crossbutton));
  // Complete_level ran twice, yet the value went from 3 to 4 and not to 5: a repeated completion
  // must not open a second mission.
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Unlocked), 4);

  hud().cross();
  EXPECT_TRUE(shown(hud().successPanel));
  EXPECT_FALSE(shown(hud().everything_panels));
  EXPECT_FLOAT_EQ(hs::time().time_scale, 0.0f);
}

// A blow that lands in the three seconds between the last kill and the success does not
// turn the win into a failure, nor freeze time and hold the success back.
TEST_F(OutcomeTest, AWinThatWasReachedStandsAgainstALateBlow) {
  start(5, 5);
  reach_target();
  auto& health = *engine->find_with_tag("Player")->get_component<DamageCharacter>();
  // This blow is ten times the damage that ten bites of 10 deal, so only the win already reached
  // can keep the hunter alive.
  health.ApplyDamage(1000);
  hud().Level_Failed();  // nor does anything else that would fail it now
  step();
  EXPECT_FALSE(shown(hud().failedPanel));
  EXPECT_FALSE(health.PlayerDied);
  EXPECT_FLOAT_EQ(hs::time().time_scale, 1.0f);
  step_seconds(3.1f);
  EXPECT_TRUE(shown(hud().everything_panels));
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Unlocked), 6);
  EXPECT_EQ(log.count_containing("mission 5: failed"), 0);
}

TEST_F(OutcomeTest, CompletingAMissionBelowTheHighestOpenLeavesUnlocked) {
  // Mission 9 is already open, so winning mission 2 must neither raise the value nor lower it to
  // 3.
  start(2, 9);
  reach_target();
  step_seconds(3.5f);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Unlocked), 9);
}

TEST_F(OutcomeTest, BelowTheKillTargetNothingHappens) {
  start(5);
  // The target of mission 5 is 6, so this stops one short at "5/6". Four seconds is longer than
  // the success delay, so a completion scheduled by mistake would show.
  DamageManager::KilledAnimal = hud().kills[5] - 1;
  hud().Complete_level();
  step_seconds(4);
  EXPECT_FALSE(GlobalScripts::timeOver);
  EXPECT_FALSE(shown(hud().everything_panels));
  EXPECT_EQ(hud().HuntedAnimal->text, "5/6");
}

TEST_F(OutcomeTest, PauseFreezesAndSilencesResumeRestores) {
  start(1);
  hud().OnTapPause();
  EXPECT_TRUE(shown(hud().pausedPanel));
  EXPECT_FLOAT_EQ(hs::time().time_scale, 0.0f);
  EXPECT_FLOAT_EQ(hs::audio::listener_volume(), 0.0f);
  float left = timer().time;
  // Sixty frames still run while paused, but with a time scale of 0 the mission clock must not
  // lose anything.
  step(60);
  EXPECT_FLOAT_EQ(timer().time, left);
  hud().OnTapResume();
  EXPECT_FALSE(shown(hud().pausedPanel));
  EXPECT_FLOAT_EQ(hs::time().time_scale, 1.0f);
  EXPECT_FLOAT_EQ(hs::audio::listener_volume(), 1.0f);
}

TEST_F(OutcomeTest, NextOnTheLastMissionGoesToTheMenu) {
  // Index 29 is the last of thirty missions, so there is no next one to load and the index has to
  // stay as it is.
  start(29);
  DamageManager::KilledAnimal = 4;
  hud().OnTapNext();
  step();
  EXPECT_EQ(engine->active_scene_name(), "USER INTERFACE_Tarn");
  EXPECT_EQ(DamageManager::KilledAnimal, 0);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 29);
}

TEST_F(OutcomeTest, NextOnMissionFiveLoadsMissionSixInTheSameScene) {
  start(5);
  DamageManager::KilledAnimal = 6;
  hud().OnTapNext();
  step(2);
  EXPECT_EQ(engine->active_scene_name(), "play_tarn");
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 6);
  EXPECT_EQ(DamageManager::KilledAnimal, 0);
  EXPECT_EQ(hud().Animalname->text, "HUNT SIX LIONESS ");
  EXPECT_TRUE(shown(hud().ObjectivePanel));
}

TEST_F(OutcomeTest, RestartFillsTheBarForFourSecondsThenReloads) {
  start(4);
  // Pausing first matters: a restart from the pause panel shows the loading panel, whereas one
  // during play does not.
  hud().OnTapPause();
  DamageManager::KilledAnimal = 2;
  hud().OnTapRestart();
  EXPECT_FALSE(shown(hud().pausedPanel));
  EXPECT_TRUE(shown(hud().loadingPanel));
  EXPECT_EQ(DamageManager::KilledAnimal, 0);
  EXPECT_FLOAT_EQ(hs::audio::listener_volume(), 0.0f);
  // hud() looks up the current instance each time and would return the new HUD after the reload.
  // This reference stays tied to the old one and becomes null when that is destroyed, which proves
  // the scene was rebuilt.
  hs::Ref<GamePlay_UI_Handler_Tarn> before = GamePlay_UI_Handler_Tarn::instance.get();
  step_seconds(3.9f);
  EXPECT_TRUE(hud().loading);
  // After 3.9 of the 4 seconds the bar stands at 3.9 / 4 = 0.975.
  EXPECT_NEAR(hud().loadingimage->fill_amount(), 0.975f, 0.01f);
  step_seconds(0.2f);
  EXPECT_FALSE(hud().loading);
  step_seconds(0.6f);
  // The scene was built again: a new HUD with its briefing up.
  EXPECT_FALSE(before);
  EXPECT_TRUE(shown(hud().ObjectivePanel));
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 4);
}

// With no panel to look at, the old HUD's disappearance is the sign that the reload took place.
TEST_F(OutcomeTest, RestartDuringPlayFillsTheBarWithoutThePanelAndReloads) {
  start(4);
  hud().OnTapRestart();
  EXPECT_FALSE(shown(hud().loadingPanel));
  hs::Ref<GamePlay_UI_Handler_Tarn> before = GamePlay_UI_Handler_Tarn::instance.get();
  step_seconds(4.6f);
  EXPECT_FALSE(before);
}

TEST_F(OutcomeTest, HomeReturnsToTheMenuWithTheCounterCleared) {
  start(7);
  DamageManager::KilledAnimal = 3;
  hud().OnTapHome();
  step();
  EXPECT_EQ(engine->active_scene_name(), "USER INTERFACE_Tarn");
  EXPECT_EQ(DamageManager::KilledAnimal, 0);
  EXPECT_FLOAT_EQ(hs::time().time_scale, 1.0f);
}

TEST_F(OutcomeTest, ShotRewardsPayCoinsAndTheFirstHideStands) {
  start(0);
  hud().HeadShotScore();
  EXPECT_TRUE(shown(hud().hitText));
  step_seconds(1);
  hud().BodyShotScore();
  EXPECT_EQ(hud().hitText->get_component<hs::Text>()->text, "BODY SHOT");
  EXPECT_EQ(hud().ScoreText->get_component<hs::Text>()->text, "$500");
  // The saved coins hold both rewards together, while the text shows an amount of its own and not
  // this sum.
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 800);
  // This is only 1.6 seconds after the second hit. The hide scheduled by the first hit still
  // applies, so a later hit does not extend the display.
  step_seconds(1.6f);  // 2.6 s after the first hit
  EXPECT_FALSE(shown(hud().hitText));
  EXPECT_FALSE(shown(hud().ScoreText));
}

TEST_F(OutcomeTest, ChosenRifleModelIsTheOnlyOneShown) {
  // The choice is made before the scene loads, since the HUD picks the models to show as it
  // starts.
  Guns_Selection_Tarn::g_no = 3;
  load(0);
  for (size_t i = 0; i < hud().GunsModel.size(); ++i) {
    EXPECT_EQ(shown(hud().GunsModel[i]), i == 3) << i;
    EXPECT_EQ(shown(hud().DummyGuns[i]), i == 3) << i;
  }
  // Without this check the loop above would pass on an empty list.
  EXPECT_EQ(hud().GunsModel.size(), 6u);
}

}  // namespace
