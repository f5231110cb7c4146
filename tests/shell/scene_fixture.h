#pragma once
// The game's real scenes with the program's facilities, driven by clicks through input.
#include <string>

#include "app/common/game_setup.h"
#include "scenes/scenes.h"
#include "shell_fixture.h"

namespace shell_test {

class SceneTest : public ShellTest {
 protected:
  SceneTest() {
    hs::app::install_facilities(*engine, hs::app::Options{});
    engine->set_build_list(scenes::build_list());
  }
  void load(const std::string& scene) { engine->load_scene_now(scene); }
  std::string scene() const { return engine->active_scene_name(); }
  double now() const { return engine->time().time; }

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
    return engine->run_until([&] { return scene() == name; },
                             static_cast<int>(max_seconds / hs::testing::kStep),
                             hs::testing::kStep);
  }
  bool shown(const std::string& name) const { return engine->find(name) != nullptr; }
};

}  // namespace shell_test
