#pragma once
// The pictures of the three grounds the environment choice shows, drawn by the game.
#include "platform/core/engine.h"

namespace scenes::main_menu {

inline constexpr const char* kSnowPicture = "ground_picture_snow";
inline constexpr const char* kForestPicture = "ground_picture_forest";
inline constexpr const char* kDesertPicture = "ground_picture_desert";

// Builds the three small grounds and their picture cameras into the current scene, under
// the root it returns.
hs::SceneObject& build_ground_pictures(hs::Engine& engine);

}  // namespace scenes::main_menu
