#pragma once
// Drives the splash image's opacity from its animator's "alpha" curve, so the triggers
// "fadeout" (the image comes out of black) and "fadein" (it goes back to black) are real
// fades on screen.
#include "platform/animation/animation.h"
#include "platform/ui/ui.h"

namespace scenes {

class SplashFade : public hs::Component {
 public:
  static constexpr float FadeSeconds = 1.0f;
  // Adds the animator with its three states to the image's object.
  static void install(hs::SceneObject& image);
  void on_late_frame() override;
};

}  // namespace scenes
