#pragma once
// The start-up screen: the consent panel on the first launch, then the maker image and the
// game image with their fades, then the scene at build position 1. The ad loader object is
// switched on only once consent is given. Once consent is stored, a click, a tap or a key
// skips what is left of the pictures: the hunter has seen them on every launch before.
#include <cstdint>
#include <string>

#include "platform/core/run_state.h"
#include "platform/ui/ui.h"
#include "shell/SceneRefs.h"

class StartImagecontroller : public hs::Component {
 public:
  shell::ObjectRef startimage;  // image with an animator ("fadeout", "fadein")
  shell::ObjectRef AddLoder;
  shell::ObjectRef PrivacyObj;
  shell::ObjectRef NativeBan;
  std::string GameImg;  // picture shown in the second half of the sequence
  // 1 once the splash has run in this process.
  static inline hs::RunValue<int> firstcount{0};

  static constexpr int NextSceneBuildIndex = 1;
  static constexpr const char* FadeOut = "fadeout";
  static constexpr const char* FadeIn = "fadein";

  void on_create() override;
  void on_frame() override;

  void On_AgreeButton();
  void On_PrivacyButton();
  void companyimagefadein();
  void load_gameimage();
  void gameimagefadein();
  void On_NativeBanRun();
  // Leaves the pictures for the next scene at once; only while they are showing.
  void SkipSplash();
  bool SplashShowing() const { return showing_; }

 private:
  void StartSplash(float maker_image_seconds);
  void Fire(const char* trigger);

  bool showing_ = false;
  // The frame the pictures came up: the click on AGREE that brought them is not a skip.
  std::uint64_t shown_at_frame_ = 0;
};
