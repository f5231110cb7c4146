/*
 * Refreshes the rifle read-outs once a frame from the current Gun, after noting whether it differs
 * from the one shown last. That change starts the timer which ShowStatus uses to name the new
 * rifle. Ammunition and the skip hint are handled even with no rifle, while status, breath and
 * wind need one. Text and gauge references may be unset, and each is checked before use.
 */
#include "rifle/RifleHud.h"

#include "core/GlobalScripts.h"
#include "rifle/MissionWind.h"

namespace {
const hs::Color kBreathFull = hs::Color::from_bytes(120, 200, 255);
const hs::Color kBreathLow = hs::Color::from_bytes(255, 110, 80);
constexpr float kBreathLowBelow = 0.25f;

void show(const hs::Ref<hs::SceneObject>& o, bool shown) {
  if (hs::SceneObject* s = o.get()) s->set_active(shown);
}
}  // namespace

std::string RifleHud::AmmoLine(int ready, int reserve, bool endless) {
  const std::string line = "AMMO " + std::to_string(ready);
  return endless ? line : line + " / " + std::to_string(reserve);
}

void RifleHud::on_late_frame() {
  Gun* gun = Gun::instance.get().get();
  if (gun != shown_gun_.get()) {
    // The first rifle of the mission is the one chosen in the shop: only a switch is news.
    if (shown_gun_) switched_at_ = hs::time().real_time;
    // Must follow the check above, which needs to know whether an earlier rifle was shown. At the
    // first one switched_at_ keeps its far-past value, so no name appears.
    shown_gun_ = hs::Ref<Gun>(gun);
  }
  if (hs::Text* ammo = AmmoText.get())
    ammo->text = gun ? AmmoLine(gun->Clip + gun->AmmoIn, gun->AmmoPack, gun->InfinityAmmo) : "";
  if (hs::Text* hint = SkipHint.get()) hint->object().set_active(gun && gun->InBulletTime());
  if (!gun) return;
  ShowStatus(*gun);
  ShowBreath(*gun);
  ShowWind(*gun);
}

void RifleHud::ShowStatus(const Gun& gun) {
  hs::Text* status = StatusText.get();
  if (!status) return;
  const int state = gun.gun_state();
  std::string text;
  // Reloading hides the name but does not stop its timer: after a switch at 10.0 and a reload
  // ending at 11.5, the name shows until 12.0.
  if (state == ReloadPending || state == Reloading) {
    text = "RELOADING";
  } else if (hs::time().real_time - switched_at_ < kSwitchNoticeSeconds) {
    text = gun.DisplayName;
  }
  status->text = text;
  status->object().set_active(!text.empty());
}

void RifleHud::ShowBreath(const Gun& gun) {
  const hs::FPSController* motor = gun.FPSmotor.get();
  // With no motor the breath counts as full, and the gauge is hidden below in any case.
  const float left = motor ? motor->breath_left() : 1.0f;
  // The gauge matters through the scope, and while the breath comes back; not while another
  // camera shows the shot, where it would only hide the fall.
  const hs::Camera* eye = gun.NormalCamera.get();
  const bool aiming = eye && eye->is_active_and_enabled();
  show(BreathGauge, motor && aiming && (gun.Zooming || left < 1.0f));
  if (hs::Image* fill = BreathFill.get()) {
    // Updated even while the gauge is hidden, so it is right on the frame it reappears. The colour
    // turns only below a quarter; exactly 0.25 is still the full colour.
    fill->set_fill_amount(left);
    fill->color = left < kBreathLowBelow ? kBreathLow : kBreathFull;
  }
}

void RifleHud::ShowWind(const Gun& gun) {
  hs::Text* text = WindText.get();
  if (!text) return;
  const hs::Camera* cam = gun.NormalCamera.get();
  // The wind itself is fixed by the mission index, but the wording follows the camera. At index 5
  // the air moves at 1 m/s toward 60 degrees, so facing +z with +x to the right reads "WIND 1 M/S
  // FROM THE LEFT".
  const std::string line = cam ? MissionWind::Of(GlobalScripts::CurrLevelIndex)
                                     .Line(cam->transform().forward(), cam->transform().right())
                               : std::string();
  text->object().set_active(!line.empty());
  text->text = line;
}
