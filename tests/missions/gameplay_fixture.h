#pragma once
// The gameplay scene loaded for a mission and an environment, stepped headless.
#include <gtest/gtest.h>

#include <string>

#include "app/headless/game_setup.h"
#include "common/engine_fixture.h"
#include "core/GlobalScripts.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "missions/LevelsContoller_Tarn.h"
#include "missions/Timer.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "scenes/scenes.h"
#include "shell/Guns_Selection_Tarn.h"
#include "shell/LevelSelection_Tarn.h"
#include "support/temp_dir.h"

namespace hs_test {

class GameplayTest : public hs::testing::EngineTest {
 protected:
  GameplayTest() {
    hs::app::install_facilities(*engine, hs::app::Options{});
    engine->set_build_list(scenes::build_list());
  }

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
  // Taps the active control called `name` as a player would and runs that frame.
  void tap(const std::string& name) {
    hs::SceneObject* o = engine->find(name);
    ASSERT_NE(o, nullptr) << name << " is not on screen";
    hs::Selectable* control = o->get_component<hs::Selectable>();
    ASSERT_NE(control, nullptr) << name << " is not a control";
    hs::ui::click(*control);
    step();
  }
  bool run_until_scene(const std::string& name, float max_seconds) {
    return engine->run_until([&] { return engine->active_scene_name() == name; },
                             static_cast<int>(max_seconds / hs::testing::kStep),
                             hs::testing::kStep);
  }
  // Advances game time by `seconds` at time scale 1 in fixed steps.
  void run_seconds(float seconds) { step(static_cast<int>(seconds / hs::testing::kStep + 0.5f)); }

  FreshDataDir data;
};

}  // namespace hs_test
