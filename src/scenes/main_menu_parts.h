#pragma once
// The pieces of the main-menu scene, each built by its own file.
#include <string>

#include "platform/core/engine.h"
#include "shell/Guns_Selection_Tarn.h"
#include "shell/LevelSelection_Tarn.h"
#include "shell/USER_INTERFACE.h"

namespace scenes::main_menu {

// Mission list, mission cards and the environment choice, with the gun shop inside.
// Returns the panel (inactive) for the menu controller's LevelSelection_1.
hs::SceneObject& build_mission_selection(hs::Engine& engine, hs::SceneObject& canvas,
                                         USER_INTERFACE& menu);
// The gun shop step, its rifle display and inspection camera; `level_selection` is the
// panel's LevelSelection_Tarn, whose gun-step fields are filled in here.
hs::SceneObject& build_gun_shop(hs::Engine& engine, hs::SceneObject& selection_panel,
                                LevelSelection_Tarn& level_selection);
// The gun shop's strip of six rifle cards in `panel`, each with a picture of its rifle drawn
// by a camera under `display` (the shop's 3D, shown with it), its figures and its state; a
// tap puts that rifle on show.
inline constexpr hs::Vec2 kRifleStripAt{0, 155};
inline constexpr hs::Vec2 kRifleCardSize{196, 170};
inline constexpr int kRiflePictureLayer = 25;
void build_rifle_strip(hs::Engine& engine, hs::SceneObject& panel, Guns_Selection_Tarn& shop,
                       hs::SceneObject& display);
// The picture rifle `rifle`'s card shows.
std::string rifle_picture_name(int rifle);

// The settings panel (inactive) for SETTINGPANEL.
hs::SceneObject& build_settings_panel(hs::Engine& engine, hs::SceneObject& canvas,
                                      USER_INTERFACE& menu);

// The HUNTER view (inactive), opened by `opener`: the hunter with the rifle chosen for the
// next hunt, turned by its arrows.
void build_character_view(hs::Engine& engine, hs::SceneObject& canvas, USER_INTERFACE& menu,
                          hs::Button& opener);

}  // namespace scenes::main_menu
