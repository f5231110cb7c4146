#pragma once
// Staged look-ahead rays on a bullet. While the shot is followed, they decide whether the
// follow camera stays on the bullet (a hit zone ahead) or hands the view back (anything
// else ahead), and slow time right before a hit.
#include "kits/action_camera.h"
#include "platform/core/object.h"
#include "platform/core/run_state.h"

// First a long ray (2000), then a running ray (30), then a hitting ray (5) that slows time
// to one half every step while a hit zone stays that close.
class bulletRayHit : public hs::Component {
 public:
  static constexpr float kFirstRange = 2000.0f;
  static constexpr float kRunningRange = 30.0f;
  static constexpr float kHittingRange = 5.0f;

  bool firstDetecte = false;
  bool runningDetect = false;
  bool hitTarget = false;

  void on_start() override;
  void on_physics_step() override;
};

// One ray of 40 that slows time to 0.01 while a hit zone is that close.
class bulletRayHit1 : public hs::Component {
 public:
  static constexpr float kRange = 40.0f;
  static inline hs::RunValue<hs::Ref<bulletRayHit1>> instance{nullptr};
  bool runningDetect = false;

  void on_start() override;
  void on_physics_step() override;
};

// One ray of 10 that slows time to 0.05 once, when a hit zone comes that close.
class bulletRayHit2 : public hs::Component {
 public:
  static constexpr float kRange = 10.0f;
  bool hitTarget = false;

  void on_physics_step() override;
};

// What a look-ahead ray from an object met: nothing, a hit zone, or something else.
enum class LookAhead { nothing, zone, other };
LookAhead look_ahead(const hs::Transform& from, float range);
