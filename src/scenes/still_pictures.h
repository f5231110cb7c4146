#pragma once
// Pictures of still 3D (the shop's rifles, the grounds of the environment choice) are drawn
// in the first frames their screen is open and then kept: their models and cameras are put
// away, so a menu screen costs no more to draw than its own view. The renderer keeps a
// picture once drawn.
#include "platform/core/engine.h"
#include "shell/SceneRefs.h"

namespace scenes {

// On the UI panel that shows the pictures: shows `pictures` (the models and their cameras)
// when the panel opens, hides them a few frames later and when the panel closes.
class StillPictures : public hs::Component {
 public:
  static constexpr int kFramesDrawn = 4;
  shell::ObjectRef pictures;

  void on_enable() override;
  void on_disable() override;
  void on_late_frame() override;

 private:
  int drawing_ = 0;
};

}  // namespace scenes
