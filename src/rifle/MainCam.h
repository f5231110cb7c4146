#pragma once
// The model-viewer camera: orbits a model with the middle mouse button, zooms with the wheel,
// and draws a small panel (frame rate, reset, full screen, model scale, wireframe, camera
// mode).
#include "platform/core/object.h"
#include "platform/ui/ui.h"

class MainCam : public hs::Component {
 public:
  int cammode = 0;  // 0 free, 1 chase, 2 lock
  bool wireframe = false;
  hs::Ref<hs::SceneObject> target;
  float yadd = 10.0f;
  float distance = 25.0f;
  float zoomStep = 1.0f;
  float x = 0.0f;
  float y = 0.0f;
  float speed = 0.0f;  // smoothing velocity of the chase yaw
  float Scale = 1.0f;
  hs::Vec3 distanceVector{};
  float timer = 0.0f;
  float frame = 0.0f;
  float fps = 0.0f;

  static const char* ModeLabel(int mode);

  void on_start() override;
  void on_frame() override;
  void on_late_frame() override;
  void on_overlay(hs::Overlay& overlay) override;

 private:
  void Place(float pitch);
};
