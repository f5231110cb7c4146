/*
 * Plays the start-up pictures as a chain of delayed calls in which each step schedules the next,
 * ending in the load of the next scene. With consent already stored the chain takes 5 + 4 + 10 =
 * 19 seconds; after a press of the agree button it takes 20. showing_ is true while the chain runs
 * and gates skipping, which cancels the pending step and loads the same scene.
 */
#include "shell/StartImagecontroller.h"

#include "core/SavedProgress.h"
#include "core/StoreLinks.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/services/device.h"

using shell::Hide;
using shell::Show;

void StartImagecontroller::on_create() {
  if (firstcount != 0) {
    // Coming back here in the same run (a scene that loads position 0) skips the splash.
    engine().load_scene(NextSceneBuildIndex);
    return;
  }
  firstcount = 1;
  // Only an explicit yes counts; any other stored value asks again.
  if (SavedProgress::GetInt(SavedProgress::GDPRConsentAd, 0) != 1) return;
  StartSplash(5.0f);
}

void StartImagecontroller::On_AgreeButton() {
  SavedProgress::SetInt(SavedProgress::GDPRConsentAd, 1);
  StartSplash(6.0f);
}

void StartImagecontroller::StartSplash(float maker_image_seconds) {
  Hide(PrivacyObj);
  Show(startimage);
  // The ad layer starts only after consent.
  Show(AddLoder);
  Fire(FadeOut);
  HS_INVOKE(companyimagefadein, maker_image_seconds);
  showing_ = true;
  shown_at_frame_ = engine().time().frame_count;
}

void StartImagecontroller::on_frame() {
  // Strictly later frames only: pictures shown in frame 100 can be skipped from frame 101.
  if (!showing_ || engine().time().frame_count <= shown_at_frame_) return;
  if (hs::input().any_key_down()) SkipSplash();
}

void StartImagecontroller::SkipSplash() {
  if (!showing_) return;
  showing_ = false;
  // The current stage is not tracked, so all three steps are cancelled; one left pending could
  // carry the chain on to a second scene load.
  HS_CANCEL_INVOKE(companyimagefadein);
  HS_CANCEL_INVOKE(load_gameimage);
  HS_CANCEL_INVOKE(gameimagefadein);
  engine().load_scene(NextSceneBuildIndex);
}

void StartImagecontroller::On_PrivacyButton() {
  hs::open_uri(StoreLinks::PrivacyPolicy());
}

void StartImagecontroller::companyimagefadein() {
  Fire(FadeIn);
  HS_INVOKE(load_gameimage, 4.0f);
}

void StartImagecontroller::load_gameimage() {
  if (hs::SceneObject* o = startimage.get())
    if (hs::Image* image = o->get_component<hs::Image>()) image->sprite = GameImg;
  Fire(FadeOut);
  HS_INVOKE(gameimagefadein, 10.0f);
}

void StartImagecontroller::gameimagefadein() {
  // Cleared before the load, so a key pressed from here on cannot request the scene again.
  showing_ = false;
  Fire(FadeIn);
  engine().load_scene(NextSceneBuildIndex);
}

void StartImagecontroller::On_NativeBanRun() {
  Show(NativeBan);
}

void StartImagecontroller::Fire(const char* trigger) {
  if (hs::SceneObject* o = startimage.get())
    if (hs::Animator* animator = o->get_component<hs::Animator>()) animator->set_trigger(trigger);
}
