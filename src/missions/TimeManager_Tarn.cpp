#include "missions/TimeManager_Tarn.h"

#include <algorithm>

#include "platform/core/engine.h"

void TimeManager_Tarn::DoSlowotion(float timeValue, float duration) {
  slowDownFactor = timeValue;
  slowDownLength = duration;
  hs::Time& t = hs::time();
  t.time_scale = timeValue;
  t.fixed_delta = kNormalFixedDelta * t.time_scale;
  // A request for normal time (or faster) ends the slow motion; there is nothing to recover.
  recovering_ = timeValue < 1.0f;
}

void TimeManager_Tarn::on_frame() {
  if (!recovering_) return;
  hs::Time& t = hs::time();
  // A pause panel or an outcome panel froze the game: climbing now would let the world run
  // on behind the panel.
  if (t.time_scale == 0.0f) return;
  float scale = slowDownLength > 0 ? t.time_scale + (1.0f / slowDownLength) * t.unscaled_delta
                                   : kMaxRecoveredScale;
  t.time_scale = std::clamp(scale, kMinScale, kMaxRecoveredScale);
}
