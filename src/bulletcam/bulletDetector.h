#pragma once
// The scene's relay between the bullet-time pieces: holds the camera preset it initialises at
// start and the slow-motion time manager the look-ahead rays and the rifle slow time through.
#include "missions/TimeManager_Tarn.h"
#include "kits/action_camera.h"
#include "platform/core/run_state.h"

class bulletDetector : public hs::ActionDetector {
 public:
  static inline hs::RunValue<hs::Ref<bulletDetector>> instance{nullptr};

  hs::Ref<hs::CameraPreset> ActionPresets;
  hs::Ref<TimeManager_Tarn> time;
  bool Detected = false;  // kept for scene data; nothing reads it
  bool folowChkSecond = false;

  void on_start() override;

  void slowMotionNow(float value, float length);
  void TimeReset();
  void Inetialize();
  void chkFunction();
};
