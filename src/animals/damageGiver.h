#pragma once
// An animal's attack trigger: a player walking into it is hurt and the HUD flashes blood.
#include "platform/core/object.h"

class damageGiver : public hs::Component {
 public:
  int DamageToGive = 0;
  hs::Ref<hs::SceneObject> DamageImage;
  hs::Ref<hs::SceneObject> HitFx;
  int DamageHealth = 10;

  void on_start() override;
  void on_trigger_enter(hs::Collider& other) override;
  void HideImage();
};
