#pragma once
// Scrolls the main texture of its own renderer (running water, drifting clouds).
#include "platform/render/render.h"

class textureOffset : public hs::Component {
 public:
  float scrollSpeed = 0.5f;
  hs::Ref<hs::Renderer> rend;

  void on_start() override;
  void on_frame() override;
};
