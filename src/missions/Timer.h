#pragma once
// The mission clock: counts the time limit down on screen while the mission runs and
// reports failure to the HUD when it reaches zero. From the moment it is created until the
// briefing is confirmed it holds the whole scene still.
#include <string>

#include "platform/core/object.h"
#include "platform/core/run_state.h"
#include "platform/ui/ui.h"

class Timer : public hs::Component {
 public:
  // The scene runs this slowly, not stopped, while the briefing is open.
  static constexpr float kBriefingTimeScale = 1e-7f;
  static constexpr float kDefaultTime = 300.0f;

  hs::Ref<hs::Text> timerText;
  float time = kDefaultTime;  // seconds left
  hs::Ref<hs::SceneObject> Timeup;
  std::string minutes;
  std::string seconds;
  // The running clock; the level controller and the objective tracker set `time` through it.
  static inline hs::RunValue<hs::Ref<Timer>> TimeManager_Tarn{nullptr};

  // "minutes:seconds" as the clock shows it: whole minutes, then the remaining seconds
  // rounded to whole ones, no leading zeros (59.7 s shows "0:60").
  static std::string ClockText(float seconds_left, std::string* minutes_out = nullptr,
                               std::string* seconds_out = nullptr);

  void on_create() override;
  void on_frame() override;
};
