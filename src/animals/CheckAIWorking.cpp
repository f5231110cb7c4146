/*
 * Checks on every frame and destroys its own object once it has no hs::AnimalAI component.
 */
#include "animals/CheckAIWorking.h"

#include "kits/animal_ai.h"

void CheckAIWorking::on_frame() {
  if (!get_component<hs::AnimalAI>()) engine().destroy(&object());
}
