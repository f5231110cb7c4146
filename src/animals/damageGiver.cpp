/*
 * When an object tagged as the player enters, the flash is shown and its hiding scheduled, and
 * damage follows only if the object carries a DamageCharacter.
 */
#include "animals/damageGiver.h"

#include "animals/DamageCharacter.h"
#include "animals/HuntEvents.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "shell/SceneRefs.h"

void damageGiver::on_start() {
  // Read once, so the HUD has to publish its flash before this runs.
  DamageImage = HuntEvents::damage_flash.get();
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
