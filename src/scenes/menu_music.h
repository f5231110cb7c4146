#pragma once
// The menus' music. It begins under the consent panel and the splash pictures and runs on
// into the main menu without starting over; the menu ends it when it hands over to the hunt.
#include "platform/audio/audio.h"
#include "platform/core/engine.h"

namespace scenes {

inline constexpr const char* kMenuMusicName = "MenuMusic";

// The start-up scene's music, kept across the load into the main menu.
hs::AudioSource& start_menu_music(hs::Engine& engine);
// The main menu's music under `parent`: the piece the start-up scene began, when it still
// plays, or a new one (the menu entered from a hunt).
hs::AudioSource& menu_music(hs::Engine& engine, hs::SceneObject& parent);

}  // namespace scenes
