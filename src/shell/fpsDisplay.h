#pragma once
// Frame-time read-out drawn over everything: smoothed milliseconds per frame and the
// frame rate they mean.
#include <string>

#include "platform/ui/ui.h"

class fpsDisplay : public hs::Component {
 public:
  float deltaTime = 0.0f;

  void on_frame() override;
  void on_overlay(hs::Overlay& overlay) override;

  // The label's place and size for a screen of w x h pixels.
  static hs::Rect LabelRect(int w, int h) {
    return {0, 0, static_cast<float>(w), static_cast<float>(h * 2 / 100)};
  }
  static int FontSize(int h) { return h * 2 / 20; }
  static std::string Label(float delta_time);
};
