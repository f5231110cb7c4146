// Settings, typewriter, frame-time overlay, loading helpers, the death-animation remover,
// the panel button scripts and the inspection camera's spin.
#include <cmath>

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/core/screen.h"
#include "shell/AutoType.h"
#include "shell/ButtonScripts.h"
#include "shell/CameraLookSc.h"
#include "shell/DestroyObject.h"
#include "shell/LoadingHelpers.h"
#include "shell/SettingPanel.h"
#include "shell/fpsDisplay.h"
#include "shell/textureOffset.h"
#include "shell_fixture.h"

namespace {

using SmallComponentsTest = shell_test::ShellTest;

// The signed turn from `from` to `to` in degrees, the short way round.
float turn(float from, float to) {
  // Adding 540 keeps the sum positive for angles between 0 and 360, since fmod keeps the sign of
  // its first argument. From 350 to 10: 200 stays 200, less 180 gives 20. From 10 to 350: 880
  // leaves 160, giving -20. An exact half turn comes out as -180.
  float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
  return d;
}

// Rounding to the nearest level would turn 2.9 into 3 and 0.99 into 1; the slider's fraction has
// to be dropped instead.
TEST_F(SmallComponentsTest, QualitySliderTruncatesToALevel) {
  SettingPanel& settings = object("Settings").add<SettingPanel>();
  hs::Slider& slider = object("Slider").add<hs::Slider>();
  // Levels count from zero, so the last valid one is the number of names less one.
  slider.set_max_value(static_cast<float>(hs::quality_names().size() - 1));
  settings.MySLider = slider;
  slider.set_value(2.9f);
  settings.QualityFun();
  EXPECT_EQ(hs::quality_level(), 2);
  slider.set_value(0.99f);
  settings.QualityFun();
  EXPECT_EQ(hs::quality_level(), 0);
}

// Both flags read the opposite way to their names: issound is true while the sound is off, and a
// second press clears it again.
TEST_F(SmallComponentsTest, SoundButtonPausesAndResumesAllAudio) {
  SettingPanel& settings = object("Settings").add<SettingPanel>();
  settings.Soundfun();
  EXPECT_TRUE(SettingPanel::issound);
  EXPECT_TRUE(hs::audio::is_paused());
  settings.Soundfun();
  EXPECT_FALSE(SettingPanel::issound);
  EXPECT_FALSE(hs::audio::is_paused());
  settings.Musicfun();
  EXPECT_TRUE(SettingPanel::ismusic);
  EXPECT_FALSE(hs::audio::is_paused());  // the music flag touches nothing else
}

TEST_F(SmallComponentsTest, TypewriterStartsOverEachTimeItIsShown) {
  // Created inactive so that the label and message are in place before activation starts the
  // typing.
  hs::SceneObject& o = object("Typer", nullptr, false);
  AutoType& typer = o.add<AutoType>();
  typer.guiText = object("Label").add<hs::Text>("old text");
  typer.message1 = "AB";
  o.set_active(true);
  EXPECT_EQ(typer.guiText->text, "");
  step_seconds(0.45f);
  EXPECT_EQ(typer.guiText->text, "");  // still inside StartTime
  // About 0.55 s after activation: the start delay is over and just the first letter is out. The
  // second must follow by 0.8 s.
  step_seconds(0.1f);
  EXPECT_EQ(typer.guiText->text, "A");
  step_seconds(0.25f);
  EXPECT_EQ(typer.guiText->text, "AB");
  o.set_active(false);
  o.set_active(true);
  // The old text has to vanish on activation itself, before any frame runs.
  EXPECT_EQ(typer.guiText->text, "");
  step_seconds(1.0f);
  EXPECT_EQ(typer.guiText->text, "AB");
}

TEST_F(SmallComponentsTest, TypewriterWithAnEmptyMessageWritesNothing) {
  hs::SceneObject& o = object("Typer", nullptr, false);
  AutoType& typer = o.add<AutoType>();
  typer.guiText = object("Label").add<hs::Text>("old text");
  o.set_active(true);
  // Long enough to pass the start delay, so the routine has had its chance to type and must have
  // ended by itself.
  step_seconds(0.6f);
  EXPECT_EQ(typer.guiText->text, "");
  EXPECT_FALSE(typer.is_routine_running("TypeText"));
}

TEST_F(SmallComponentsTest, FrameTimeOverlayScalesWithTheScreen) {
  // 1 / 0.016 is 62.5 frames a second, shown as 62.
  EXPECT_EQ(fpsDisplay::Label(0.016f), "16.0 ms (62 fps)");
  fpsDisplay& fps = object("Fps").add<fpsDisplay>();
  hs::set_screen_size(1920, 1080);
  // Enough equal frames for deltaTime to settle within 0.0001 s of the fixed step.
  step(200);
  // No frame runs after this change, so the overlay still holds the label laid out for 1920 by
  // 1080, and the sizes below belong to that screen.
  hs::set_screen_size(1280, 720);
  EXPECT_NEAR(fps.deltaTime, hs::testing::kStep, 1e-4f);
  const hs::OverlayCommand* label = engine->overlay()->find("16.7 ms (60 fps)");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->rect, hs::Rect(0, 0, 1920, 21));
  EXPECT_EQ(label->style.font_size, 108);
  EXPECT_EQ(label->style.alignment, hs::TextAnchor::upper_left);
}

TEST_F(SmallComponentsTest, LoadingHelpers) {
  hs::SceneObject& screen = object("LoadingScreen", nullptr, false);
  screen.add<loadingscreen>();
  screen.set_active(true);
  // The time counts from activation: still up at 2.9 s, gone by 3.1 s.
  step_seconds(2.9f);
  EXPECT_TRUE(screen.active_self());
  step_seconds(0.2f);
  EXPECT_FALSE(screen.active_self());

  hs::SceneObject& panel = object("Panel", nullptr, false);
  hs::SceneObject& trigger = object("Trigger", nullptr, false);
  trigger.add<SetLoadingOn>().loadingPanal = panel;
  trigger.set_active(true);
  // Checked without a step, because the panel must come on within the trigger's own activation.
  EXPECT_TRUE(panel.active_self());

  hs::SceneObject& custom = object("Custom");
  custom.add<loadingcustom>().LoadIT();
  // The reference turns false once its object is destroyed, so it can still be asked after the
  // frame in which the plain reference becomes invalid.
  hs::Ref<hs::SceneObject> gone(custom);
  step();
  EXPECT_FALSE(gone);
}

TEST_F(SmallComponentsTest, DeathAnimationPlaysAtItsSpeedAndTheObjectGoesAfterFiveSeconds) {
  hs::SceneObject& deer = object("Deer");
  hs::Animation& anim = deer.add<hs::Animation>();
  auto clip = std::make_shared<hs::AnimationClip>();
  // The component looks the clip up by this name, so the test's clip has to carry it.
  clip->name = DestroyObject::DeathClip;
  anim.add_clip(clip);
  deer.add<DestroyObject>().animationSpeed = 0.5f;
  // An object without an Animation must get through the same start and be removed on the same
  // schedule.
  hs::SceneObject& bare = object("NoAnimation");
  bare.add<DestroyObject>();
  hs::Ref<hs::SceneObject> deer_ref(deer), bare_ref(bare);
  step();
  EXPECT_FLOAT_EQ(anim.state(DestroyObject::DeathClip)->speed, 0.5f);
  // With the frame already run this makes just over 4.9 s, and the next wait passes 5 s. Playing
  // the clip at half speed does not put the removal off.
  step_seconds(4.9f);
  EXPECT_TRUE(deer_ref && bare_ref);
  step_seconds(0.2f);
  EXPECT_FALSE(deer_ref);
  EXPECT_FALSE(bare_ref);
}

TEST_F(SmallComponentsTest, ButtonScriptsRegisterTheirOwnHandler) {
  hs::SceneObject& o = object("Next");
  hs::Button& b = o.add<hs::Button>();
  o.add<Success_Next>();
  step();
  // The script finds the button on its own object; nothing here assigns it.
  EXPECT_EQ(o.get_component<Success_Next>()->RateUSButton.get(), &b);
  EXPECT_EQ(b.on_click.size(), 1u);
  b.click();  // the empty handler runs harmlessly
}

TEST_F(SmallComponentsTest, ScrollingTextureFollowsGameTime) {
  hs::SceneObject& o = object("Water");
  o.add<hs::MeshRenderer>();
  o.add<textureOffset>();
  step(60);
  const hs::Vec2 offset =
      o.get_component<hs::MeshRenderer>()->material().texture_offset("_MainTex");
  EXPECT_FLOAT_EQ(offset.x, 0.0f);
  // The offset is half a unit for each second of game time, so about 0.5 after these 60 frames.
  EXPECT_NEAR(offset.y, static_cast<float>(engine->time().time) * 0.5f, 1e-5f);
}

TEST_F(SmallComponentsTest, DragReversesTheIdleSpinAndTheDirectionStays) {
  hs::SceneObject& gun = object("Gun");
  hs::SceneObject& cam = object("Camera");
  CameraLookSc& look = cam.add<CameraLookSc>();
  look.gun = gun;
  step();
  const float yaw0 = gun.transform().local_euler_angles().y;
  // Thirty frames are half a second, hence 5 degrees at 10 degrees a second.
  step(30);
  const float idle = turn(yaw0, gun.transform().local_euler_angles().y);
  EXPECT_NEAR(idle, -5.0f, 0.01f);  // −10 degrees a second by default
  EXPECT_EQ(look.speed, 1.0f);

  hs::input().push_mouse_move(-30, 0);  // a leftward drag of three axis units
  step();
  EXPECT_EQ(look.horizontalValue, -3);
  EXPECT_EQ(look.speed, -1.0f);
  // A frame without movement brings the drag value back to zero. Measuring before it would mix the
  // drag's own turn into the idle spin.
  step();
  EXPECT_EQ(look.horizontalValue, 0);  // finger lifted
  const float before = gun.transform().local_euler_angles().y;
  step(30);
  // The same 5 degrees as before the drag, now the other way, because speed stays at -1 after the
  // finger is gone.
  EXPECT_NEAR(turn(before, gun.transform().local_euler_angles().y), 5.0f, 0.01f);
  EXPECT_EQ(look.speed, -1.0f);
}

TEST_F(SmallComponentsTest, PartButtonFliesTheCameraAndBackReturnsIt) {
  hs::SceneObject& cam = object("Camera");
  // Placed before the component is added and started; this is the position Back has to restore.
  cam.transform().set_position({0, 0, -2});
  CameraLookSc& look = cam.add<CameraLookSc>();
  look.gun = object("Gun");
  look.targetPos = object("TargetPos");
  look.targetLook = object("TargetLook");
  look.scope = object("Scope");
  look.scope->transform().set_position({0, 0.4f, -0.5f});
  look.scopeLook = object("ScopeLook");
  step();
  look.scopeFun();
  // The idle spin is off while a part is being inspected and comes on again with Back.
  EXPECT_FALSE(look.rotate);
  step_seconds(4);
  EXPECT_NEAR((cam.transform().position() - hs::Vec3{0, 0.4f, -0.5f}).length(), 0.0f, 0.01f);
  look.Back();
  EXPECT_TRUE(look.rotate);
  // The return is held to a much tighter tolerance than the flight out: after 2.1 s the camera
  // must be practically back where it began.
  step_seconds(2.1f);
  EXPECT_NEAR((cam.transform().position() - hs::Vec3{0, 0, -2}).length(), 0.0f, 1e-4f);
}

}  // namespace
