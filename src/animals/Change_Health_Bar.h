#pragma once
// The health bar over an animal run by the animal behaviour: filled by its health, hidden
// once the animal is dead.
#include <functional>

#include "platform/core/object.h"
#include "platform/ui/ui.h"

class Change_Health_Bar : public hs::Component {
 public:
  hs::Ref<hs::Image> Healthbar;
  float currentHelth = 0;
  float TotalHealth = 0;
  // Where the animal behaviour keeps this animal's health; bound when the animal is built.
  std::function<float()> CurrentHealthOf;
  std::function<float()> StartingHealthOf;

  void on_start() override;
  void ChangeHealthBar();

 private:
  void Refresh();
};
