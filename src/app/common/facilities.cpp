#include "app/common/game_setup.h"
#include "platform/ad_sdk/ad_screen.h"
#include "platform/ad_sdk/ad_sdk.h"
#include "platform/services/analytics.h"
#include "platform/ui/ui.h"
#include "platform/services/web.h"

namespace hs::app {

// Each facility registers itself here in the order its frame work should run.
void install_facilities(Engine& engine, const Options&) {
  // Input and the UI first: every menu is driven through them.
  install_ui(engine);
  // Web answers, ad network events and analytics checks are delivered in the poll step.
  ensure_web_system(engine);
  ads::ensure_ad_system(engine);
  install_ad_screen(engine);  // ads on screen take the player's taps on them
  analytics::ensure_analytics_system(engine);
}

}  // namespace hs::app
