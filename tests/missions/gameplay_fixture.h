#pragma once
// The gameplay scene loaded for a mission and an environment, stepped headless, with the
// program's facilities and taps as the menu tests have them.
#include <gtest/gtest.h>

#include <string>

#include "core/GlobalScripts.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "missions/LevelsContoller_Tarn.h"
#include "missions/Timer.h"
#include "shell/Guns_Selection_Tarn.h"
#include "shell/LevelSelection_Tarn.h"
#include "shell/scene_fixture.h"

namespace hs_test {

class GameplayTest : public shell_test::SceneTest {
 protected:
  using SceneTest::shown;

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
  bool shown(const hs::Ref<hs::SceneObject>& o) const { return o && o->active_self(); }
};

}  // namespace hs_test
