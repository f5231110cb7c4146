#include "scenes/scenes.h"

namespace scenes {

// Filled in as the scene's components arrive; until then an empty scene with a camera root.
void build_loading_scene(hs::Engine& engine, hs::Scene&) { engine.create_object("loading_root"); }

}  // namespace scenes
