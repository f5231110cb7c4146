#pragma once
// A constant drift (clouds, floating props).
#include "platform/core/engine.h"

class Movement : public hs::Component {
 public:
  hs::Vec3 movementVector{};  // metres per second
  void on_frame() override;
};

// Keeps an object on the terrain's surface as it moves.
class AlignWaypoint : public hs::Component {
 public:
  void on_frame() override;
};
