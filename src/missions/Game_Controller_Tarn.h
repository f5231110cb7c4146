#pragma once
// The environment controller: gives the scene the look of the environment chosen in the
// menu (weather, fog, sky, which environment root is visible).
#include <vector>

#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/core/run_state.h"

class Game_Controller_Tarn : public hs::Component {
 public:
  static inline hs::RunValue<hs::Ref<Game_Controller_Tarn>> instance{nullptr};

  hs::Ref<hs::SceneObject> Snowfalling;
  hs::Ref<hs::SceneObject> Raining;
  std::vector<hs::SkyMaterial> skyboxes;  // 0 snow, 1 forest, 2 desert

  void on_create() override;
  // Applies the look of one environment: 0 snow, 1 forest, 2 desert; others change nothing.
  void ApplyEnvironment(int mode);
};
