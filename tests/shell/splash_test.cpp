// The start-up scene: consent, the timed two-image splash and the hand-over to the menu.
#include "core/SavedProgress.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/services/device.h"
#include "scene_fixture.h"
#include "scenes/menu_music.h"
#include "shell/StartImagecontroller.h"

namespace {

class SplashTest : public shell_test::SceneTest {
 protected:
  float splash_alpha() const {
    hs::SceneObject* image = engine->find("startimage");
    return image ? image->get_component<hs::Image>()->color.a : -1.0f;
  }
  // The one menu music object there is (the test fails on a second one), or null.
  hs::SceneObject* menu_music() const {
    hs::SceneObject* found = nullptr;
    for (const auto& o : engine->objects()) {
      if (o->name() != scenes::kMenuMusicName || o->destroy_pending()) continue;
      EXPECT_EQ(found, nullptr) << "two menu musics";
      found = o.get();
    }
    return found;
  }
  static const hs::AudioSource* playing(const hs::SceneObject* music) {
    const hs::AudioSource* source = music ? music->get_component<hs::AudioSource>() : nullptr;
    return source && source->is_playing() ? source : nullptr;
  }
};

TEST_F(SplashTest, FirstLaunchWaitsForAgreeThenTakesTwentySeconds) {
  load(scenes::kStartupName);
  step_seconds(30);
  EXPECT_EQ(scene(), scenes::kStartupName);
  EXPECT_TRUE(shown("PrivacyObj"));
  EXPECT_FALSE(shown("AddLoder"));  // no ad layer before consent

  tap("AgreeBtn");
  const double agreed = now();
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::GDPRConsentAd), 1);
  EXPECT_FALSE(shown("PrivacyObj"));
  EXPECT_TRUE(shown("AddLoder"));
  ASSERT_TRUE(run_until_scene(scenes::kMainMenuName, 25));
  EXPECT_NEAR(now() - agreed, 20.0, 2 * hs::testing::kStep);
}

TEST_F(SplashTest, StoredConsentSkipsThePanelAndTakesNineteenSeconds) {
  SavedProgress::SetInt(SavedProgress::GDPRConsentAd, 1);
  load(scenes::kStartupName);
  const double opened = now();
  EXPECT_FALSE(shown("PrivacyObj"));
  EXPECT_TRUE(shown("AddLoder"));
  ASSERT_TRUE(run_until_scene(scenes::kMainMenuName, 25));
  EXPECT_NEAR(now() - opened, 19.0, 2 * hs::testing::kStep);
}

TEST_F(SplashTest, OnlyAStoredOneCountsAsConsent) {
  SavedProgress::SetInt(SavedProgress::GDPRConsentAd, 2);
  load(scenes::kStartupName);
  step();
  EXPECT_TRUE(shown("PrivacyObj"));
  tap("AgreeBtn");
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::GDPRConsentAd), 1);
}

TEST_F(SplashTest, PrivacyButtonOpensThePolicyAndKeepsThePanel) {
  load(scenes::kStartupName);
  step();
  tap("PrivacyBtn");
  step_seconds(1);
  EXPECT_TRUE(shown("PrivacyObj"));
  ASSERT_FALSE(hs::opened_uris().empty());
  EXPECT_EQ(hs::opened_uris().back().requested,
            "https://huntscope.example.org/privacy-policy.html");
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::GDPRConsentAd), 0);
}

TEST_F(SplashTest, TriggersFadeTheImageInAndOutAndSwapThePicture) {
  SavedProgress::SetInt(SavedProgress::GDPRConsentAd, 1);
  load(scenes::kStartupName);
  step_seconds(1.5f);
  EXPECT_NEAR(splash_alpha(), 1.0f, 1e-4f);  // "fadeout": out of black
  step_seconds(4.5f);                        // "fadein" at 5 s
  EXPECT_NEAR(splash_alpha(), 0.0f, 1e-4f);
  step_seconds(4.0f);  // game image at 9 s
  hs::SceneObject* image = engine->find("startimage");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->get_component<hs::Image>()->sprite, "splash_game");
  step_seconds(1.5f);
  EXPECT_NEAR(splash_alpha(), 1.0f, 1e-4f);
}

TEST_F(SplashTest, SecondEntryInTheSameRunMovesOnAtOnce) {
  StartImagecontroller::firstcount = 1;
  load(scenes::kStartupName);
  step();
  EXPECT_EQ(scene(), scenes::kMainMenuName);
}

// A press of this kind reaches the splash as a player's would.
struct SkipInput {
  const char* what;
  hs::Key key;
};

class SplashSkipTest : public SplashTest, public ::testing::WithParamInterface<SkipInput> {
 protected:
  void press() {
    hs::input().push_key(GetParam().key, true);
    step();
    hs::input().push_key(GetParam().key, false);
  }
};

TEST_P(SplashSkipTest, StoredConsentLetsAPressSkipThePictures) {
  SavedProgress::SetInt(SavedProgress::GDPRConsentAd, 1);
  load(scenes::kStartupName);
  step_seconds(1);
  press();
  step();
  EXPECT_EQ(scene(), scenes::kMainMenuName) << GetParam().what;
  // Nothing scheduled by the pictures fires into the menu later.
  step_seconds(20);
  EXPECT_EQ(scene(), scenes::kMainMenuName);
}

TEST_P(SplashSkipTest, APressNeverGetsPastTheConsentPanel) {
  load(scenes::kStartupName);
  step();
  press();
  step_seconds(1);
  EXPECT_EQ(scene(), scenes::kStartupName) << GetParam().what;
  EXPECT_TRUE(shown("PrivacyObj"));
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::GDPRConsentAd), 0);
}

INSTANTIATE_TEST_SUITE_P(Presses, SplashSkipTest,
                         ::testing::Values(SkipInput{"click", hs::Key::mouse_left},
                                           SkipInput{"space", hs::Key::space},
                                           SkipInput{"escape", hs::Key::escape}));

TEST_F(SplashTest, TheClickOnAgreeIsNotASkip) {
  load(scenes::kStartupName);
  step();
  tap("AgreeBtn");
  step_seconds(2);
  EXPECT_EQ(scene(), scenes::kStartupName);
  EXPECT_TRUE(shown("SkipHint"));
  // Once the pictures are up, the next click skips them.
  hs::input().push_key(hs::Key::mouse_left, true);
  step();
  hs::input().push_key(hs::Key::mouse_left, false);
  step();
  EXPECT_EQ(scene(), scenes::kMainMenuName);
}

// The menus' music plays from the consent panel on and runs on into the menu without
// starting over; the menu takes it along when it hands over to the hunt.
TEST_F(SplashTest, MenuMusicPlaysFromTheConsentPanelIntoTheMenu) {
  load(scenes::kStartupName);
  step_seconds(3);
  hs::SceneObject* music = menu_music();
  const hs::AudioSource* source = playing(music);
  ASSERT_NE(source, nullptr) << "the consent panel is silent";
  EXPECT_EQ(source->clip->name, "menu_music");
  EXPECT_EQ(source->bus, hs::AudioBus::music);
  tap("AgreeBtn");
  ASSERT_TRUE(run_until_scene(scenes::kMainMenuName, 25));
  step();
  ASSERT_EQ(menu_music(), music);  // the same piece, not a second one
  ASSERT_NE(playing(music), nullptr);
  EXPECT_GT(source->time(), 22.0f);  // never started over
  EXPECT_EQ(music->transform().root().object().name(), "USER INTERFACE");

  load(scenes::kGameplayName);
  step();
  EXPECT_EQ(menu_music(), nullptr);
  load(scenes::kMainMenuName);  // back from the hunt: the menu's own music, from the start
  step_seconds(1);
  const hs::AudioSource* again = playing(menu_music());
  ASSERT_NE(again, nullptr);
  EXPECT_LT(again->time(), 2.0f);
}

TEST_F(SplashTest, NativeBannerShowsOnRequest) {
  load(scenes::kStartupName);
  EXPECT_FALSE(shown("NativeBan"));
  engine->find_with_tag("Player")->get_component<StartImagecontroller>()->On_NativeBanRun();
  EXPECT_TRUE(shown("NativeBan"));
}

}  // namespace
