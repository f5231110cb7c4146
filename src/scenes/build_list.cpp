/*
 * Pairs the scenes' names with the functions that build them, in a list headed by the startup
 * scene.
 */
#include "scenes/scenes.h"

namespace scenes {

std::vector<hs::SceneDefinition> build_list() {
  return {
      {kStartupName, build_startup_scene},
      {kMainMenuName, build_main_menu_scene},
      {kHouseInterstitialName, build_house_interstitial_scene},
      {kModelViewerName, build_model_viewer_scene},
      {kLoadingName, build_loading_scene},
      {kGameplayName, build_gameplay_scene},
  };
}

}  // namespace scenes
