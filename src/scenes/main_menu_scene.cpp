#include "scenes/scenes.h"

namespace scenes {

// Filled in as the scene's components arrive; until then an empty scene with a camera root.
void build_main_menu_scene(hs::Engine& engine, hs::Scene&) { engine.create_object("main_menu_root"); }

}  // namespace scenes
