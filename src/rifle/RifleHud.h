#pragma once
// The rifle's read-outs on the HUD: cartridges in the rifle and in reserve, what the rifle
// is busy with (reloading, the rifle just taken up) and the breath gauge while aiming.
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "rifle/Gun.h"

class RifleHud : public hs::Component {
 public:
  static constexpr float kSwitchNoticeSeconds = 2.0f;  // real time the new rifle is named

  hs::Ref<hs::Text> AmmoText;
  hs::Ref<hs::Text> StatusText;
  hs::Ref<hs::SceneObject> BreathGauge;
  hs::Ref<hs::Image> BreathFill;
  hs::Ref<hs::Text> SkipHint;  // small, while a shot is shown in bullet time
  hs::Ref<hs::Text> WindText;  // the mission's wind as the hunter faces it; hidden in still air

  // "AMMO 4 / 90": cartridges ready to fire (magazine and chamber) and the reserve; the
  // reserve is left out when reloads never use it up.
  static std::string AmmoLine(int ready, int reserve, bool endless);

  void on_late_frame() override;

 private:
  void ShowStatus(const Gun& gun);
  void ShowBreath(const Gun& gun);
  void ShowWind(const Gun& gun);

  hs::Ref<Gun> shown_gun_;
  double switched_at_ = -1e9;
};
