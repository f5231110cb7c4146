#pragma once
// Colours the terrain for the environment root it sits on: snow, grass or sand.
#include "platform/render/draw_types.h"
#include "platform/core/object.h"
#include "platform/render/render.h"

namespace scenes::gameplay {

class GroundTint : public hs::Component {
 public:
  hs::Ref<hs::Renderer> ground;  // the terrain's own renderer
  hs::Color color;

  // The environment controller hides the other roots in its first start step, so by the
  // second only the shown root's tint starts.
  void on_start() override { apply(); }
  void on_enable() override {
    if (started()) apply();
  }

 private:
  void apply() {
    if (hs::Renderer* r = ground.get()) r->material().color = color;
  }
};

}  // namespace scenes::gameplay
