/*
 * Reads an animal's health through two bound functions and shows it as a bar's fill.
 */
#include "animals/Change_Health_Bar.h"

void Change_Health_Bar::Refresh() {
  if (CurrentHealthOf) currentHelth = CurrentHealthOf();
  if (StartingHealthOf) TotalHealth = StartingHealthOf();
}

void Change_Health_Bar::on_start() {
  Refresh();
}

void Change_Health_Bar::ChangeHealthBar() {
  if (!Healthbar) return;
  hs::SceneObject* container = Healthbar->object().parent_object();
  if (container) container->set_active(true);
  Refresh();
  // 30 of 120 fills a quarter; a zero total counts as empty instead of dividing by zero.
  float fill = TotalHealth != 0 ? currentHelth / TotalHealth : 0.0f;
  Healthbar->set_fill_amount(fill);
  if (Healthbar->fill_amount() == 0.0f && container) container->set_active(false);
}
