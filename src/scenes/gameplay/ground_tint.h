#pragma once
// Gives the terrain the ground of the environment root it sits on: snow, forest floor or
// sand, as textures (the look) and as one colour for drawing without them.
#include "platform/core/object.h"
#include "platform/render/draw_types.h"
#include "platform/render/mesh_instances.h"
#include "platform/render/render.h"

namespace scenes::gameplay {

class GroundTint : public hs::Component {
 public:
  hs::Ref<hs::Renderer> ground;  // the terrain's own renderer
  hs::Ref<hs::TerrainSurface> surface;
  hs::Color color;
  hs::GroundLook look;

  // The environment controller hides the other roots in its first start step, so by the
  // second only the shown root's tint starts.
  void on_start() override { apply(); }
  void on_enable() override {
    if (started()) apply();
  }

 private:
  void apply() {
    if (hs::Renderer* r = ground.get()) r->material().color = color;
    if (hs::TerrainSurface* s = surface.get()) s->look = look;
  }
};

}  // namespace scenes::gameplay
