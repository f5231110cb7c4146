#pragma once
// What every way of running the game does before the first frame: run state, random seed,
// folders, platform kind, the engine's facilities and the build list.
#include <memory>
#include <string>
#include <vector>

#include "app/common/options.h"
#include "platform/core/engine.h"

namespace hs::app {

// Prepares the process for a run; returns an error text when the options cannot be used.
std::string prepare_run(Options& options);
// The device part of it: platform kind, installed packages, sandbox ad networks, and whether
// links open in the desktop's browser.
std::string prepare_device(const Options& options);
// Creates the engine with every facility the game needs and the game's build list.
std::unique_ptr<Engine> create_game_engine(const Options& options);
// Registers the engine's facilities (physics, navigation, UI, input, audio, web, ads ...).
void install_facilities(Engine& engine, const Options& options);
// Sets the cross-scene values a --scene start asks for (mission, environment, rifle).
void apply_cross_scene_options(const Options& options);
// Loads the first scene: --scene NAME, or build position 0.
bool load_first_scene(Engine& engine, const Options& options);
// --confirm-briefing: taps OK on each new mission briefing once it is shown.
void press_briefing_ok();
// Taps the first of `taps` when that control is on screen and the last tap has had time to
// open what it opens, then drops it from the list.
void press_next_tap(std::vector<std::string>& taps);

}  // namespace hs::app
