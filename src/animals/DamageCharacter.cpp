/*
 * Keeps a character's health and turns its loss into a bar, sounds and hunt events. Both
 * ApplyDamage and Damage end in TakeDamage, which calls Death when health reaches zero; Death then
 * acts by the object's tag.
 */
#include "animals/DamageCharacter.h"

#include "animals/HuntEvents.h"
#include "platform/animation/animation.h"

DamageCharacter::DamageCharacter() {
  HS_RECEIVE(ApplyDamage, as_float);
}

void DamageCharacter::on_start() {
  PlayerDied = false;
  currentHealth = TotalHealth;
  if (HealthBar) HealthBar->set_fill_amount(currentHealth / TotalHealth);
}

void DamageCharacter::PlayOnce(const hs::AudioClipRef& clip) {
  if (hs::AudioSource* source = audioSource.get(); source && clip) source->play_one_shot(clip);
}

void DamageCharacter::SetBarShown(bool shown) {
  if (HealthBar)
    if (hs::SceneObject* container = HealthBar->object().parent_object())
      container->set_active(shown);
}

// Receives the damage message registered in the constructor. The hit sound is played here for the
// player alone, whereas Damage plays it for any holder.
void DamageCharacter::ApplyDamage(float damage) {
  if (object().compare_tag("Player")) PlayOnce(hitsound);
  TakeDamage(damage);
}

void DamageCharacter::Damage(float damage) {
  PlayOnce(hitsound);
  if (object().name().find("Lion") != std::string::npos)
    if (auto* animator = get_component<hs::Animator>()) animator->set_trigger("Hit");
  TakeDamage(damage);
}

void DamageCharacter::TakeDamage(float damage) {
  // A hunter who has made his last kill walks off the field: a late blow does not kill him
  // (which would freeze time and hold back the success).
  if (object().compare_tag("Player") && HuntEvents::target_reached) return;
  SetBarShown(true);
  currentHealth -= damage;
  if (HealthBar) HealthBar->set_fill_amount(currentHealth / TotalHealth);
  // With 100 health, hits of 60 and 50 leave -10 and cause the death; died_ keeps a third hit from
  // causing another.
  if (currentHealth <= 0 && !PlayerDied && !died_) Death();
}

void DamageCharacter::Death() {
  died_ = true;
  SetBarShown(false);
  if (DeathObject) {
    engine().instantiate(DeathObject, transform().position(), transform().rotation());
    // The method carries on after this call, so a character with a replacement still reports its
    // death below.
    engine().destroy(&object());
  }
  if (object().compare_tag("Player")) {
    PlayOnce(deadSound);
    Fail();
    PlayerDied = true;
    // Stops scaled game time; on_start does not set it back.
    hs::time().time_scale = 0;
  }
  if (object().compare_tag("Enemy")) {
    HuntEvents::enemy_killed.get().raise();
    PlayOnce(deadSound);
  }
}

void DamageCharacter::Fail() {
  HuntEvents::hunter_killed.get().raise();
}
