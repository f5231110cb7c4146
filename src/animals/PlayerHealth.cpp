/*
 * Health climbs over time and is written to the label every frame, while damage that brings it to
 * 0 or below reloads the active scene.
 */
#include "animals/PlayerHealth.h"

#include "core/NumberText.h"
#include "platform/core/engine.h"

void PlayerHealth::on_create() {
  currentHealth = startingHealth;
  if (hs::SceneObject* label = engine().find("HealthText"))
    healthText = hs::Ref<hs::Text>(label->get_component<hs::Text>());
  ShowHealth();
}

void PlayerHealth::on_frame() {
  timer += hs::time().delta;
  // The timer keeps running at full health, so the first point after a hit may return on the very
  // next frame.
  if (timer >= 1 && currentHealth < 100) {
    currentHealth += 1;
    timer = 0;
  }
  ShowHealth();
}

void PlayerHealth::ShowHealth() {
  if (healthText) healthText->text = NumberText(currentHealth) + "%";
}

void PlayerHealth::DamagePlayer(float damage) {
  currentHealth -= damage;
  if (currentHealth <= 0) engine().load_scene(engine().active_scene_name());
}
