#pragma once
// Small bullet and scene helpers: the bullet's spin, a timed switch-off and a scene-bound
// bullet spawner.
#include "platform/core/engine.h"
#include "platform/core/object.h"

// Spins the bullet about its own forward axis.
class bulletRotate : public hs::Component {
 public:
  static constexpr float kDegreesPerSecond = 1000.0f;
  void on_frame() override;
};

// Switches its object off 2.5 s after it starts.
class camoff : public hs::Component {
 public:
  static constexpr float kDelay = 2.5f;
  void on_start() override;
  void Off();
};

// Creates the bullet template at its object's position (for scene bindings).
class fireOn : public hs::Component {
 public:
  hs::Template bullet;
  void fire();
};
