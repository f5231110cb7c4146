#pragma once
// Plain health of the player (tag "Player") and of characters tagged "Enemy": takes the
// bullet's damage message and animal attacks, drives a health bar, and reports the
// player's death as a failed mission and an enemy's death to the objective tracker.
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

class DamageCharacter : public hs::Component {
 public:
  float TotalHealth = 100;
  float currentHealth = 0;
  hs::Template DeathObject;      // optional replacement spawned at death
  hs::Ref<hs::Image> HealthBar;  // its parent object is the bar's container
  hs::AudioClipRef hitsound, deadSound;
  hs::Ref<hs::AudioSource> audioSource;
  bool PlayerDied = false;

  DamageCharacter();
  void on_start() override;

  void ApplyDamage(float damage);
  void Damage(float damage);
  void Death();
  void Fail();

 private:
  void TakeDamage(float damage);
  void PlayOnce(const hs::AudioClipRef& clip);
  void SetBarShown(bool shown);
  // Each holder dies once: an enemy without a replacement that is hit again after its death
  // must not be counted as another kill.
  bool died_ = false;
};
