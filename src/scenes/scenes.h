#pragma once
// The game's scenes and their place in the build list.
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace scenes {

// Build positions; Continue and New Game load position 5 by number.
constexpr int kStartupIndex = 0;
constexpr int kMainMenuIndex = 1;
constexpr int kHouseInterstitialIndex = 2;
constexpr int kModelViewerIndex = 3;
constexpr int kLoadingIndex = 4;
constexpr int kGameplayIndex = 5;

constexpr const char* kStartupName = "StartScene";
constexpr const char* kMainMenuName = "USER INTERFACE_Tarn";
constexpr const char* kHouseInterstitialName = "FullScrenInstertitial";
constexpr const char* kModelViewerName = "ModelViewer";
constexpr const char* kLoadingName = "Loading";
constexpr const char* kGameplayName = "play_tarn";

std::vector<hs::SceneDefinition> build_list();

// The model the viewer shows first (a model file's name; "animals" and "rifles" lay out
// every species or rifle side by side at one scale); empty: the first rifle.
std::string& viewer_model();

// One builder per scene, each in its own file.
void build_startup_scene(hs::Engine& engine, hs::Scene& scene);
void build_main_menu_scene(hs::Engine& engine, hs::Scene& scene);
void build_house_interstitial_scene(hs::Engine& engine, hs::Scene& scene);
void build_model_viewer_scene(hs::Engine& engine, hs::Scene& scene);
void build_loading_scene(hs::Engine& engine, hs::Scene& scene);
void build_gameplay_scene(hs::Engine& engine, hs::Scene& scene);

}  // namespace scenes
