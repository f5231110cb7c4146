/*
 * Collects the rifles, hands them the shared camera and routes the player's inputs to CurrentGun,
 * the one picked by SwitchGun(int). Each input method looks that reference up afresh and does
 * nothing while it is empty. At start the camera is handed out before slot 0 is selected.
 */
#include "rifle/GunHanddle.h"

void GunHanddle::on_start() {
  // A list filled beforehand is kept as it is; the search of the children is only the fallback.
  if (Guns.empty())
    for (Gun* g : object().get_components_in_children<Gun>()) Guns.emplace_back(g);
  hs::Camera* cam = FPScamera.get();
  for (auto& g : Guns) {
    if (!g || !cam) continue;
    g->NormalCamera = FPScamera;
    g->fovTemp = cam->field_of_view;
  }
  SwitchGun(0);
}

void GunHanddle::Shoot() {
  if (Gun* g = CurrentGun.get()) g->Shoot();
}
void GunHanddle::ZoomToggle() {
  if (Gun* g = CurrentGun.get()) g->ZoomToggle();
}
void GunHanddle::ZoomAdjust(int delta) {
  if (Gun* g = CurrentGun.get()) g->ZoomDelta(delta);
}
void GunHanddle::OffsetAdjust(hs::Vec2 adj) {
  if (Gun* g = CurrentGun.get()) g->OffsetAdjust(adj);
}
void GunHanddle::Zoom() {
  if (Gun* g = CurrentGun.get()) g->Zoom();
}
void GunHanddle::Reload() {
  if (Gun* g = CurrentGun.get()) g->Reload();
}

void GunHanddle::HoldBreath(int hold) {
  Gun* g = CurrentGun.get();
  if (hs::FPSController* m = g ? g->FPSmotor.get() : nullptr)
    m->breath_hold = static_cast<float>(hold);
}

// Wraps round: with three rifles, index 1 goes to 2 and index 2 goes back to 0.
void GunHanddle::SwitchGun() {
  int next = GunIndex + 1;
  SwitchGun(next >= static_cast<int>(Guns.size()) ? 0 : next);
}

void GunHanddle::SwitchGun(int index) {
  hs::Camera* cam = FPScamera.get();
  // While the camera is missing or disabled the rifle in hand stays, and only the slider below is
  // refreshed for it.
  if (cam && cam->enabled()) {
    for (auto& g : Guns)
      if (g) g->SetActive(false);
    if (index >= 0 && index < static_cast<int>(Guns.size()) && Guns[static_cast<size_t>(index)]) {
      GunIndex = index;
      CurrentGun = Guns[static_cast<size_t>(index)];
      CurrentGun->SetActive(true);
    }
  }
  Gun* g = CurrentGun.get();
  if (hs::Slider* s = mainSlider.get(); s && g)
    s->set_max_value(static_cast<float>(g->ZoomFOVLists.size()));  // 0 is unzoomed
}
