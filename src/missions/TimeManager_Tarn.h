#pragma once
// The slow-motion manager of the rifle and the bullet camera: drops the global time scale
// to a requested value and lets it climb back by 1/slowDownLength per real second, never
// above one half.
#include "platform/core/object.h"

class TimeManager_Tarn : public hs::Component {
 public:
  static constexpr float kMinScale = 0.000001f;
  static constexpr float kMaxRecoveredScale = 0.5f;
  static constexpr float kNormalFixedDelta = 0.02f;

  float slowDownFactor = 0.05f;  // the time scale last requested
  float slowDownLength = 2.0f;   // recovery length: +1/length of scale per real second

  void DoSlowotion(float timeValue, float duration);
  // Whether the scale is being let back up after a slow-motion request.
  bool recovering() const { return recovering_; }

  void on_frame() override;

 private:
  // Recovery runs only between a slow-motion request and the return to normal time, so
  // the briefing freeze and normal play are never pulled toward one half.
  bool recovering_ = false;
};
