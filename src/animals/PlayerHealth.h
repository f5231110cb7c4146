#pragma once
// A regenerating health read-out: one point per second back up to 100.
#include "platform/core/object.h"
#include "platform/ui/ui.h"

class PlayerHealth : public hs::Component {
 public:
  float startingHealth = 100;
  float currentHealth = 100;
  hs::Ref<hs::Text> healthText;
  float timer = 0;

  void on_create() override;
  void on_frame() override;
  void DamagePlayer(float damage);

 private:
  void ShowHealth();
};
