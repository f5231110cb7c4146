// Facilities installed from inside another facility's hook.
#include <memory>

#include "common/engine_fixture.h"

using hs::testing::EngineTest;

namespace {

struct Counter : hs::EngineSystem {
  int inputs = 0;
  void on_input(hs::Engine&) override { ++inputs; }
};

// Installs many more systems from its own input hook, as a facility installed on first
// use would, so the list grows (and moves) while the engine walks it.
template <int N>
struct Installer : hs::EngineSystem {
  void on_input(hs::Engine& engine) override {
    if (engine.system<Installer<N + 1>>()) return;
    engine.add_system(std::make_unique<Installer<N + 1>>());
    engine.add_system(std::make_unique<Counter>());
  }
};
template <>
struct Installer<20> : hs::EngineSystem {};

TEST_F(EngineTest, SystemsAddedDuringAHookAreSafeAndRunInTheSamePass) {
  engine->add_system(std::make_unique<Installer<0>>());
  step();
  ASSERT_NE(engine->system<Installer<20>>(), nullptr);
  EXPECT_EQ(engine->system<Counter>()->inputs, 1);
  step();
  EXPECT_EQ(engine->system<Counter>()->inputs, 2);
}

}  // namespace
