#include "shell/ButtonScripts.h"

void EmptyButtonScript::on_start() {
  RateUSButton = get_component<hs::Button>();
  if (hs::Button* b = RateUSButton.get()) {
    // The listener outlives nothing: it checks its script is still there before calling.
    hs::Ref<EmptyButtonScript> self(this);
    b->add_listener([self] {
      if (EmptyButtonScript* s = self.get()) s->Clicked();
    });
  }
}
