#pragma once
// Small helpers around loading screens.
#include "platform/core/object.h"
#include "shell/SceneRefs.h"

// Hides its own object 3 s (game time) after each time it is shown.
class loadingscreen : public hs::Component {
 public:
  static constexpr float ShowSeconds = 3.0f;
  void on_enable() override;
  hs::Routine HideLater();
};

// Removes its own object when asked.
class loadingcustom : public hs::Component {
 public:
  void LoadIT();
};

// Shows a loading panel each time its own object is shown.
class SetLoadingOn : public hs::Component {
 public:
  shell::ObjectRef loadingPanal;
  void on_enable() override;
};
