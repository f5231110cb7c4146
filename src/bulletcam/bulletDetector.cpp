/*
 * Publishes itself as the shared instance at start, then initialises its preset. Slow-motion
 * requests pass through to the time manager, and an unset preset or manager turns the call into
 * nothing.
 */
#include "bulletcam/bulletDetector.h"

#include "bulletcam/follow.h"

void bulletDetector::on_start() {
  instance = hs::Ref<bulletDetector>(this);
  Inetialize();
}

void bulletDetector::slowMotionNow(float value, float length) {
  if (TimeManager_Tarn* t = time.get()) t->DoSlowotion(value, length);
}

void bulletDetector::TimeReset() { slowMotionNow(1.0f, 0.1f); }

void bulletDetector::Inetialize() {
  if (hs::CameraPreset* p = ActionPresets.get()) p->initialize();
}

void bulletDetector::chkFunction() { follow::followChk = folowChkSecond; }
