#pragma once
// The gun shop's inspection camera: the rifle turns slowly on its stand (a drag turns it
// faster and sets its direction), and the part buttons fly the camera to the stock,
// body, magazine, scope or muzzle and back.
#include "platform/core/object.h"
#include "shell/SceneRefs.h"

class CameraLookSc : public hs::Component {
 public:
  shell::ObjectRef backBut, mag, scope, body, muzzle;
  shell::ObjectRef backbuLook, magLook, scopeLook, bodyLook, muzzleLook;
  shell::ObjectRef targetPos, targetLook;  // the points the camera follows
  bool rotate = true;                      // turning: the rifle spins, the camera rests
  int horizontalValue = 0;                 // last horizontal drag, whole axis units
  shell::ObjectRef gun;
  float speed = 1.0f;  // +1 or -1: the idle spin's direction

  static constexpr float SpinDegreesPerSecond = 10.0f;
  static constexpr float FlySeconds = 2.0f;

  void on_start() override;
  void on_frame() override;
  void on_late_frame() override;

  void ButtFun();
  void bodyFun();
  void MagFun();
  void scopeFun();
  void MuzzleFun();
  void Back();

 private:
  void Inspect(const shell::ObjectRef& position, const shell::ObjectRef& look);
  void Spin(float degrees_per_second);
};
