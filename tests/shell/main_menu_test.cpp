// The main menu's handlers on the real menu scene.
#include "core/GlobalScripts.h"
#include "core/SavedProgress.h"
#include "platform/audio/audio.h"
#include "platform/render/render.h"
#include "platform/services/device.h"
#include "scene_fixture.h"
#include "shell/USER_INTERFACE.h"

namespace {

// Runs against the real menu scene, so handlers can be called directly or reached by tapping the
// scene's own buttons, which may do more than the handler alone.
class MainMenuTest : public shell_test::SceneTest {
 protected:
  // The step lets the loaded scene start before the menu is used. Calling this again loads the
  // scene anew, so take the reference afresh each time.
  USER_INTERFACE& menu() {
    load(scenes::kMainMenuName);
    step();
    return *USER_INTERFACE::instance.get();
  }
};

// Mission 12 is a leftover that the menu's start must overwrite: with 0 when nothing is stored,
// and with the stored 4 on the second load.
TEST_F(MainMenuTest, StartResumesTheStoredMissionAndUnfreezesTime) {
  GlobalScripts::CurrLevelIndex = 12;
  engine->time().time_scale = 0.0f;  // a mission left while paused
  menu();
  EXPECT_EQ(engine->time().time_scale, 1.0f);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 0);  // key absent
  SavedProgress::SetInt(SavedProgress::CurrentMission, 4);
  menu();
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 4);
}

// Each delay is bracketed: for Continue the menu is still there after 9.9 seconds and the hunt is
// loaded by 10.1.
TEST_F(MainMenuTest, ContinueAndNewGameLoadPositionFiveAfterTheirDelays) {
  struct Case {
    void (USER_INTERFACE::*handler)();
    float seconds;
  };
  const Case cases[] = {{&USER_INTERFACE::OnClickContinue, 10},
                        {&USER_INTERFACE::OnClickNewGame, 15}};
  for (const Case& c : cases) {
    // Set again for each case and not zero, so that New Game's rewind to 0 is visible at the end.
    SavedProgress::SetInt(SavedProgress::CurrentMission, 6);
    USER_INTERFACE& m = menu();
    (m.*c.handler)();
    EXPECT_TRUE(shown("Loading"));
    step_seconds(c.seconds - 0.1f);
    EXPECT_EQ(scene(), scenes::kMainMenuName) << c.seconds;
    step_seconds(0.2f);
    EXPECT_EQ(scene(), scenes::kGameplayName) << c.seconds;
  }
  // New Game rewound the mission to resume from.
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::CurrentMission), 0);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 0);
}

TEST_F(MainMenuTest, ContinueThenNewGameFirstDueLoadWins) {
  USER_INTERFACE& m = menu();
  m.OnClickContinue();
  step_seconds(3);
  m.OnClickNewGame();
  // 3 + 7.2 = 10.2 seconds since Continue, just past its 10, whereas New Game's own load would be
  // due only at 3 + 15 = 18. So the second press does not cancel the first.
  step_seconds(7.2f);
  EXPECT_EQ(scene(), scenes::kGameplayName);
}

TEST_F(MainMenuTest, ExitConfirmationNoReturnsYesOnlyClicksAndQuits) {
  menu();
  tap("ExitBtn");
  EXPECT_TRUE(engine->find("ButtonClickSound")->get_component<hs::AudioSource>()->is_playing());
  EXPECT_TRUE(shown("ExitPanel"));
  EXPECT_FALSE(shown("MainMenuPanel"));
  tap("NoBtn");
  EXPECT_FALSE(shown("ExitPanel"));
  EXPECT_TRUE(shown("MainMenuPanel"));

  // Calls the handlers without the scene's buttons, to separate what OnClickYes does from what the
  // Yes button adds to it.
  USER_INTERFACE::instance.get()->OnExit();
  USER_INTERFACE::instance.get()->OnClickYes();
  EXPECT_TRUE(shown("ExitPanel"));  // the handler itself changes no panel
  EXPECT_FALSE(engine->quit_requested());
  tap("YesBtn");  // the scene's Yes button also ends the game
  EXPECT_TRUE(engine->quit_requested());
}

TEST_F(MainMenuTest, PrivacySubPanelReplacesTheFiveButtons) {
  menu();
  const char* five[] = {"Playbtn", "RateBtn", "Morebtn", "PrivacyBtn", "ExitBtn"};
  tap("PrivacyBtn");
  EXPECT_TRUE(shown("PrivacySubPanel"));
  for (const char* b : five) EXPECT_FALSE(shown(b)) << b;
  tap("PolicyBtn");
  // The list keeps earlier requests, so the last entry is the one this tap made.
  EXPECT_EQ(hs::opened_uris().back().requested,
            "https://huntscope.example.org/privacy-policy.html");
  tap("CrossBtn");
  EXPECT_FALSE(shown("PrivacySubPanel"));
  for (const char* b : five) EXPECT_TRUE(shown(b)) << b;
}

// The address asked for and whether it was accepted are recorded separately, and both are checked.
// The search text is compared as requested, with its space left unescaped.
TEST_F(MainMenuTest, RateAndMoreOpenTheStorePages) {
  menu();
  tap("RateBtn");
  EXPECT_EQ(hs::opened_uris().back().requested, "market://details?id=" + hs::package_identifier());
  EXPECT_TRUE(hs::opened_uris().back().accepted);
  tap("Morebtn");
  EXPECT_EQ(hs::opened_uris().back().requested, "market://search?q=pub:Huntscope Games");
  EXPECT_TRUE(hs::opened_uris().back().accepted);
}

TEST_F(MainMenuTest, SettingsPanelSetsQualityAndCloses) {
  menu();
  tap("SettingsBtn");
  EXPECT_TRUE(shown("SettingPanel"));
  EXPECT_FALSE(shown("MainMenuPanel"));
  hs::Slider* slider = engine->find("QualitySlider")->get_component<hs::Slider>();
  // The slider's value is an index into the quality names, so its range ends at one less than
  // their count: three names would give 0 to 2.
  EXPECT_EQ(slider->max_value(), static_cast<float>(hs::quality_names().size() - 1));
  slider->set_value(1);
  // The level changes as soon as the slider moves, before the panel is closed.
  EXPECT_EQ(hs::quality_level(), 1);
  tap("CloseBtn");
  EXPECT_FALSE(shown("SettingPanel"));
  EXPECT_TRUE(shown("MainMenuPanel"));
}

TEST_F(MainMenuTest, SettingsVolumesSetEachKindOfSound) {
  menu();
  tap("SettingsBtn");
  const struct {
    const char* slider;
    hs::AudioBus bus;
  } volumes[] = {{"MusicVolume", hs::AudioBus::music},
                 {"AmbienceVolume", hs::AudioBus::ambience},
                 {"EffectsVolume", hs::AudioBus::effects},
                 {"UiVolume", hs::AudioBus::ui}};
  for (const auto& v : volumes) {
    SCOPED_TRACE(v.slider);
    hs::Slider* slider = engine->find(v.slider)->get_component<hs::Slider>();
    // Compared before this slider is moved, so from the second round on it is checked after other
    // sliders have already been set to 0.3.
    EXPECT_FLOAT_EQ(slider->value(), hs::audio::bus_volume(v.bus));  // shows what plays
    slider->set_value(0.3f);
    EXPECT_FLOAT_EQ(hs::audio::bus_volume(v.bus), 0.3f);
  }
  EXPECT_FLOAT_EQ(hs::audio::bus_volume(hs::AudioBus::music), 0.3f);  // each its own
}

TEST_F(MainMenuTest, CharacterArrowsOnlyLogAndKeepTheCharacter) {
  // A value other than the first, set before the scene loads, shows that neither loading nor the
  // arrows reset it.
  USER_INTERFACE::index = 1;
  menu();
  tap("HunterBtn");
  EXPECT_TRUE(shown("CharacterView"));
  EXPECT_FALSE(shown("MainMenuPanel"));
  tap("LeftBtn");
  tap("RightBtn");
  EXPECT_EQ(log.count("left"), 1);
  EXPECT_EQ(log.count("right"), 1);
  EXPECT_EQ(USER_INTERFACE::index, 1);
  tap("OkayBtn");
  EXPECT_TRUE(shown("MainMenuPanel"));
  EXPECT_FALSE(shown("CharacterView"));
  tap("Playbtn");
  // After Play the stored selection must match the index kept in memory.
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Selection), 1);
}

// All three stored values start away from zero, so a reset that reached too far would show in the
// unlocked missions or the coins.
TEST_F(MainMenuTest, ResetRewindsOnlyTheMissionToResume) {
  SavedProgress::SetInt(SavedProgress::CurrentMission, 9);
  SavedProgress::SetInt(SavedProgress::Unlocked, 9);
  SavedProgress::SetInt(SavedProgress::Coins, 700);
  USER_INTERFACE& m = menu();
  m.OnReset();
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::CurrentMission), 0);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 0);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Unlocked), 9);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 700);
}

TEST_F(MainMenuTest, MissionCardsShowTheHuntAndTime) {
  // 29 is the last index counted from 0, so every mission button is open and Level6 can be tapped.
  SavedProgress::SetInt(SavedProgress::Unlocked, 29);
  menu();
  tap("Playbtn");
  tap("Level6");
  hs::SceneObject* card = engine->find("Mission6");
  ASSERT_NE(card, nullptr);
  // The trailing space is part of the expected text. For the time only the word is looked for, so
  // the number can change without breaking this test.
  EXPECT_EQ(card->transform().find("Hunt")->object().get_component<hs::Text>()->text,
            "HUNT SIX LION ");
  EXPECT_NE(
      card->transform().find("Time")->object().get_component<hs::Text>()->text.find("SECONDS"),
      std::string::npos);
}

// The grid reads each limit as the hunt's clock shows it, not as a count of seconds.
TEST_F(MainMenuTest, MissionButtonsShowTheTimeLimitAsAClock) {
  menu();
  tap("Playbtn");
  struct Case {
    const char* button;
    const char* clock;
  };
  // Minutes and two-digit seconds: "5:20" stands for 5 * 60 + 20 = 320 seconds. Nothing is
  // unlocked here first, so later missions' buttons must show their clock too.
  const Case cases[] = {
      {"Level1", "2:00"}, {"Level6", "5:20"}, {"Level8", "5:25"}, {"Level30", "6:20"}};
  for (const Case& c : cases) {
    hs::SceneObject* button = engine->find(c.button);
    ASSERT_NE(button, nullptr) << c.button;
    EXPECT_EQ(button->transform().find("Clock")->object().get_component<hs::Text>()->text, c.clock)
        << c.button;
  }
}

}  // namespace

namespace {

TEST_F(MainMenuTest, ContinueStartsTheFurthestOpenMission) {
  // Only the unlocked value is stored. With no mission to resume, the menu's start leaves index 0,
  // so the 7 checked at the end must come from the Continue button.
  SavedProgress::SetInt(SavedProgress::Unlocked, 7);
  menu();
  tap("ContinueBtn");
  EXPECT_TRUE(shown("Loading"));
  step_seconds(10.1f);
  EXPECT_EQ(scene(), scenes::kGameplayName);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 7);
}

// New Game asks first; No changes nothing, Yes rewinds only the mission to resume from.
TEST_F(MainMenuTest, NewGameAsksBeforeItStartsAgain) {
  SavedProgress::SetInt(SavedProgress::Unlocked, 9);
  SavedProgress::SetInt(SavedProgress::Coins, 4200);
  SavedProgress::SetInt(SavedProgress::CurrentMission, 6);
  menu();
  tap("NewGameBtn");
  EXPECT_TRUE(shown("NewGamePanel"));
  EXPECT_FALSE(shown("MainMenuPanel"));
  tap("NewGameNoBtn");
  EXPECT_FALSE(shown("NewGamePanel"));
  EXPECT_TRUE(shown("MainMenuPanel"));
  // Longer than New Game's 15 second delay, which proves that neither asking nor answering No left
  // a load pending.
  step_seconds(16);
  EXPECT_EQ(scene(), scenes::kMainMenuName);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::CurrentMission), 6);

  tap("NewGameBtn");
  tap("NewGameYesBtn");
  EXPECT_TRUE(shown("Loading"));
  // The rewind is stored at the tap itself, well before the scene changes.
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::CurrentMission), 0);
  step_seconds(15.1f);
  EXPECT_EQ(scene(), scenes::kGameplayName);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 0);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Unlocked), 9);
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 4200);
}

}  // namespace

namespace {

// The look speed through the scope is a setting of its own and outlives the run.
TEST_F(MainMenuTest, ZoomedLookSpeedIsStoredAndShownAgain) {
  menu();
  tap("SettingsBtn");
  // Looks the slider up on every call, because the second menu() below loads the scene again and a
  // kept pointer would belong to the old one.
  auto slider = [&] { return engine->find("ZoomSensitivitySlider")->get_component<hs::Slider>(); };
  auto read_out = [&] {
    return engine->find("ZoomSensitivityValue")->get_component<hs::Text>()->text;
  };
  EXPECT_FLOAT_EQ(slider()->value(), 100.0f) << "never set: the rifle's own speed";
  EXPECT_EQ(read_out(), "100%");
  slider()->set_value(40);
  // Stored as a whole percentage and read back as a factor: 40 becomes 40 / 100 = 0.4.
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::ZoomSensitivity), 40);
  EXPECT_EQ(read_out(), "40%");
  EXPECT_FLOAT_EQ(SavedProgress::ZoomSensitivityScale(), 0.4f);
  menu();  // the menu again, as after a restart
  tap("SettingsBtn");
  EXPECT_FLOAT_EQ(slider()->value(), 40.0f);
  EXPECT_EQ(read_out(), "40%");
  // A stored value out of range (an edited store) is held to the slider's range.
  SavedProgress::SetInt(SavedProgress::ZoomSensitivity, 5000);
  // Unlimited, 5000 would give a factor of 50; it is held to 2.0, which is 200 percent.
  EXPECT_FLOAT_EQ(SavedProgress::ZoomSensitivityScale(), 2.0f);
}

}  // namespace
