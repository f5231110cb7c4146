// What the menus tell the player on the real menu scene: every setting shows its value, a
// locked mission shows a padlock and says which mission opens it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/SavedProgress.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/render/model_asset.h"
#include "platform/render/render.h"
#include "scene_fixture.h"
#include "shell/Guns_Selection_Tarn.h"
#include "shell/SettingPanel.h"
#include "shell/USER_INTERFACE.h"

namespace {

class MenuReadoutsTest : public shell_test::SceneTest {
 protected:
  void open_menu() {
    load(scenes::kMainMenuName);
    step();
  }
  // "Parent/Child" names a child of a shown object; a plain name any shown object.
  hs::SceneObject* at(const std::string& path) {
    const auto slash = path.find('/');
    hs::SceneObject* o = engine->find(path.substr(0, slash));
    if (o == nullptr || slash == std::string::npos) return o;
    hs::Transform* child = o->transform().find(path.substr(slash + 1));
    return child && child->object().active_in_hierarchy() ? &child->object() : nullptr;
  }
  std::string text_of(const std::string& path) {
    hs::SceneObject* o = at(path);
    if (o == nullptr) return "<" + path + " not shown>";
    const hs::Text* t = o->get_component<hs::Text>();
    return t ? t->text : "<no text>";
  }
  std::string caption(const std::string& button) { return text_of(button + "/Text"); }
  bool shown_at(const std::string& path) { return at(path) != nullptr; }
  hs::Slider& slider(const std::string& name) {
    return *engine->find(name)->get_component<hs::Slider>();
  }
};

TEST_F(MenuReadoutsTest, EverySettingShowsItsValue) {
  hs::set_quality_level(2);
  hs::audio::set_bus_volume(hs::AudioBus::effects, 0.5f);
  open_menu();
  tap("SettingsBtn");
  EXPECT_EQ(text_of("QualitySlider/Value"), "MEDIUM");
  EXPECT_EQ(text_of("EffectsVolume/Value"), "50%");
  EXPECT_EQ(caption("SoundBtn"), "SOUND: ON");
  EXPECT_EQ(caption("MusicBtn"), "MUSIC: ON");

  slider("QualitySlider").set_value(0);
  slider("UiVolume").set_value(0.25f);
  tap("SoundBtn");
  step();
  EXPECT_EQ(hs::quality_level(), 0);
  EXPECT_EQ(text_of("QualitySlider/Value"), "VERY LOW");
  EXPECT_EQ(text_of("UiVolume/Value"), "25%");
  EXPECT_EQ(caption("SoundBtn"), "SOUND: OFF");
  tap("SoundBtn");
  step();
  EXPECT_EQ(caption("SoundBtn"), "SOUND: ON");
}

TEST_F(MenuReadoutsTest, MusicSwitchSilencesTheMusicAndGivesItsVolumeBack) {
  hs::audio::set_bus_volume(hs::AudioBus::music, 0.6f);
  open_menu();
  tap("SettingsBtn");
  tap("MusicBtn");
  step();
  EXPECT_EQ(caption("MusicBtn"), "MUSIC: OFF");
  EXPECT_FLOAT_EQ(hs::audio::bus_volume(hs::AudioBus::music), 0.0f);
  EXPECT_EQ(text_of("MusicVolume/Value"), "0%");
  tap("MusicBtn");
  step();
  EXPECT_EQ(caption("MusicBtn"), "MUSIC: ON");
  EXPECT_FLOAT_EQ(hs::audio::bus_volume(hs::AudioBus::music), 0.6f);
  // Raising the music slider while it is off means music is wanted again.
  tap("MusicBtn");
  slider("MusicVolume").set_value(0.3f);
  step();
  EXPECT_EQ(caption("MusicBtn"), "MUSIC: ON");
  EXPECT_FALSE(SettingPanel::ismusic);
}

TEST_F(MenuReadoutsTest, LockedMissionsShowAPadlockAndSayWhatOpensThem) {
  SavedProgress::SetInt(SavedProgress::Unlocked, 2);
  open_menu();
  tap("Playbtn");
  step();
  EXPECT_FALSE(shown_at("Level1/Lock"));
  EXPECT_FALSE(shown_at("Level3/Lock"));
  EXPECT_TRUE(shown_at("Level4/Lock"));
  EXPECT_TRUE(shown_at("Level30/Lock"));
  EXPECT_EQ(text_of("LockedHint"), "");

  tap("Level9");
  EXPECT_EQ(text_of("LockedHint"), "COMPLETE MISSION 3 FIRST");
  EXPECT_FALSE(shown("Mission9"));  // no card opens
  step_seconds(3);
  EXPECT_EQ(text_of("LockedHint"), "");
  // An open mission says nothing and opens its card.
  tap("Level2");
  EXPECT_EQ(text_of("LockedHint"), "");
  EXPECT_TRUE(shown("Mission2"));
}

}  // namespace

namespace {

class HunterViewTest : public shell_test::SceneTest {};

TEST_F(HunterViewTest, ShowsTheHunterWithTheChosenRifleAndTurnsHim) {
  Guns_Selection_Tarn::g_no = 3;
  load(scenes::kMainMenuName);
  step();
  EXPECT_FALSE(shown("HunterStage"));
  tap("HunterBtn");
  ASSERT_TRUE(shown("HunterStage"));
  EXPECT_TRUE(shown("HunterCamera"));
  EXPECT_TRUE(shown("Rifle3"));
  EXPECT_FALSE(shown("Rifle0"));
  const std::string name = engine->find("RifleName")->get_component<hs::Text>()->text;
  EXPECT_EQ(name.rfind("RIFLE: ", 0), 0u) << name;
  // He is the generated figure, and the rifle lies in his hands, where the model says.
  hs::SceneObject* figure = engine->find("Figure");
  ASSERT_NE(figure, nullptr);
  const auto* look = figure->get_component<hs::MeshRenderer>();
  ASSERT_TRUE(look && look->draws_model());
  EXPECT_EQ(look->model->name, "hunter");
  EXPECT_EQ(engine->find("Rifle3")->transform().parent()->object().name(), "RifleHold");

  hs::LogCapture log;
  const hs::Quat before = engine->find("Hunter")->transform().rotation();
  tap("RightBtn");
  EXPECT_EQ(log.count("right"), 1);
  const hs::Quat after = engine->find("Hunter")->transform().rotation();
  EXPECT_NEAR(std::abs(after.euler_angles().y - before.euler_angles().y), 45.0f, 0.1f);
  EXPECT_EQ(USER_INTERFACE::index, 0);  // turning him is not choosing another

  tap("OkayBtn");
  EXPECT_FALSE(shown("HunterStage"));
  EXPECT_FALSE(shown("CharacterView"));
  EXPECT_TRUE(shown("MainMenuPanel"));
}

}  // namespace

namespace {

class GroundPicturesTest : public shell_test::SceneTest {};

// Each ground's button shows a picture that one of the scene's cameras draws, of its own
// patch of ground only. The grounds stand still: their cameras draw as the choice opens and
// then rest, the pictures kept.
TEST_F(GroundPicturesTest, EachEnvironmentShowsTheGroundItsCameraDraws) {
  auto picture_cameras = [] {
    std::vector<const hs::Camera*> drawing;
    for (const hs::Camera* camera : hs::Cameras::all())
      if (!camera->target_picture.empty()) drawing.push_back(camera);
    return drawing;
  };
  load(scenes::kMainMenuName);
  step();
  EXPECT_TRUE(picture_cameras().empty()) << "the main menu draws pictures nobody sees";
  tap("Playbtn");
  tap("Level1");
  tap("SelectBtn");
  std::vector<std::string> drawn;
  for (const hs::Camera* camera : picture_cameras()) {
    drawn.push_back(camera->target_picture);
    EXPECT_FALSE(camera->renders_layer(0)) << camera->target_picture;
    EXPECT_EQ(camera->pixel_width(), camera->target_width);
  }
  ASSERT_EQ(drawn.size(), 3u);
  for (const char* ground : {"Snow", "Forest", "Desert"}) {
    hs::SceneObject* button = engine->find(ground);
    ASSERT_NE(button, nullptr) << ground;
    const hs::Image* picture =
        button->transform().find("Picture")->object().get_component<hs::Image>();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), picture->sprite), drawn.end()) << ground;
  }
  step(5);
  EXPECT_TRUE(picture_cameras().empty());
  tap("BackBtn");  // back to the missions, and the choice opens again: drawn again
  tap("Level1");
  tap("SelectBtn");
  EXPECT_EQ(picture_cameras().size(), 3u);
}

}  // namespace
