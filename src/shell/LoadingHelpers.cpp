/*
 * Starts a timed hide or shows a panel on enable, and destroys an object on an explicit call.
 */
#include "shell/LoadingHelpers.h"

#include "platform/core/engine.h"

void loadingscreen::on_enable() {
  HS_START_ROUTINE(HideLater);
}

hs::Routine loadingscreen::HideLater() {
  co_await hs::wait_seconds(ShowSeconds);
  object().set_active(false);
}

void loadingcustom::LoadIT() {
  engine().destroy(&object());
}

void SetLoadingOn::on_enable() {
  shell::Show(loadingPanal);
}
