#pragma once
// The ad layer's scene data: the templates the configuration reader builds from, and the
// triggers, house-ad icons, rectangle panels, rewarded-video and share buttons that the
// menus and the HUD carry. Each scene builder calls its one function here, so the panels'
// own files stay free of ad code.
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "platform/core/engine.h"
#include "shell/USER_INTERFACE.h"

namespace scenes::ad_placements {

// The ad caller object: placement manager, the three networks' adapters, the banner
// adapter, and the device performance rating (which needs the manager to exist).
hs::Template ad_caller_template();
// The house-ad picture loader.
hs::Template icon_loader_template();
// The configuration reader, which makes the two objects above when it is done.
hs::Template reader_template();

// The analytics start-up, once per run.
void add_startup_ads(hs::Engine& engine);
// Main-menu root trigger, main panel, exit panel, mission list; icons and the share button.
void add_main_menu_ads(hs::Engine& engine, hs::SceneObject& root, USER_INTERFACE& menu);
// The gameplay root trigger and the pause, success and failure panels.
void add_gameplay_ads(hs::Engine& engine, GamePlay_UI_Handler_Tarn& hud);

}  // namespace scenes::ad_placements
