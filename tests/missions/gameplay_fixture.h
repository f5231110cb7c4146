#pragma once
// The gameplay scene loaded for a mission and an environment, stepped headless.
#include <gtest/gtest.h>

#include <string>

#include "common/engine_fixture.h"
#include "core/GlobalScripts.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "missions/LevelsContoller_Tarn.h"
#include "missions/Timer.h"
#include "platform/engine.h"
#include "scenes/scenes.h"
#include "shell/Guns_Selection_Tarn.h"
#include "shell/LevelSelection_Tarn.h"
#include "support/temp_dir.h"

namespace hs_test {

class GameplayTest : public hs::testing::EngineTest {
 protected:
  GameplayTest() { engine->set_build_list(scenes::build_list()); }

  // Loads "play_tarn" for mission L in environment `mode` and runs its first frame.
  void load(int mission, int mode = 0) {
    GlobalScripts::CurrLevelIndex = mission;
    LevelSelection_Tarn::mymode = mode;
    engine->load_scene_now(scenes::kGameplayName);
    step();
  }
  GamePlay_UI_Handler_Tarn& hud() { return *GamePlay_UI_Handler_Tarn::instance.get().get(); }
  LevelsContoller_Tarn& levels() { return *LevelsContoller_Tarn::instance.get().get(); }
  Timer& timer() { return *Timer::TimeManager_Tarn.get().get(); }
  bool shown(const hs::Ref<hs::SceneObject>& o) { return o && o->active_self(); }
  // Advances game time by `seconds` at time scale 1 in fixed steps.
  void run_seconds(float seconds) { step(static_cast<int>(seconds / hs::testing::kStep + 0.5f)); }

  FreshDataDir data;
};

}  // namespace hs_test
