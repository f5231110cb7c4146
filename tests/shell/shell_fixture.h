#pragma once
// A fresh run, an empty progress store and the UI facility, for the menu components.
#include "common/engine_fixture.h"
#include "core/SavedProgress.h"
#include "platform/ui/ui.h"
#include "support/temp_dir.h"

namespace shell_test {

class ShellTest : public hs::testing::EngineTest {
 protected:
  ShellTest() { hs::install_ui(*engine); }

  hs::SceneObject& object(const std::string& name, hs::SceneObject* parent = nullptr,
                          bool active = true) {
    hs::SceneObject& o = engine->create_object(name, parent);
    o.set_active(active);
    return o;
  }
  // Runs frames until `seconds` of game time have passed at the fixed step.
  void step_seconds(float seconds) { step(static_cast<int>(seconds / hs::testing::kStep + 0.5f)); }

  hs_test::FreshDataDir data;
};

}  // namespace shell_test
