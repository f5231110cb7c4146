#include "animals/damageGiver.h"

#include "animals/DamageCharacter.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "shell/SceneRefs.h"

void damageGiver::on_start() {
  if (hs::SceneObject* controller = engine().find_with_tag("GameController"))
    if (auto* hud = controller->get_component<GamePlay_UI_Handler_Tarn>())
      DamageImage = hud->BloodImage;
}

void damageGiver::on_trigger_enter(hs::Collider& other) {
  hs::SceneObject& target = other.object();
  if (!target.compare_tag("Player")) return;
  shell::Show(DamageImage);
  HS_INVOKE(HideImage, 1.0f);
  if (auto* health = target.get_component<DamageCharacter>())
    health->ApplyDamage(static_cast<float>(DamageHealth));
}

void damageGiver::HideImage() {
  shell::Hide(DamageImage);
}
