#include "app/headless/game_setup.h"

namespace hs::app {

// Each facility registers itself here in the order its frame work should run.
void install_facilities(Engine&, const Options&) {}

}  // namespace hs::app
