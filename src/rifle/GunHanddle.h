#pragma once
// The rifle holder on the player: keeps exactly one rifle active and forwards the player's
// fire, zoom, reload and switch inputs to it.
#include <vector>

#include "kits/fps_controller.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "rifle/Gun.h"

class GunHanddle : public hs::FPSWeaponHandler {
 public:
  hs::Ref<hs::Camera> FPScamera;
  std::vector<hs::Ref<Gun>> Guns;
  int GunIndex = 0;
  hs::Ref<Gun> CurrentGun;
  hs::Ref<hs::Slider> mainSlider;

  void on_start() override;

  void Shoot() override;
  void ZoomToggle() override;
  void ZoomAdjust(int delta) override;
  void OffsetAdjust(hs::Vec2 adj) override;
  void Zoom() override;
  void Reload() override;
  void HoldBreath(int hold) override;
  void SwitchGun() override;
  void SwitchGun(int index);
};
