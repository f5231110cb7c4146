#pragma once
// Shared test fixture: a fresh run state and an engine stepped headless at a fixed step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/run_state.h"

namespace hs::testing {

constexpr float kStep = 1.0f / 60.0f;

// Collects named events in order, so a test can compare them with a table.
struct EventLog {
  std::vector<std::string> events;
  void add(std::string e) { events.push_back(std::move(e)); }
  int count(const std::string& e) const {
    int n = 0;
    for (auto& x : events) n += x == e;
    return n;
  }
  int index_of(const std::string& e) const {
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i] == e) return static_cast<int>(i);
    return -1;
  }
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    hs::reset_run_state();
    hs::log_set_echo(false);
    engine = std::make_unique<hs::Engine>();
  }
  ~EngineTest() override {
    engine.reset();
    hs::log_set_echo(true);
  }
  void step(int frames = 1, float dt = kStep) { engine->run_frames(frames, dt); }

  hs::LogCapture log;
  EventLog events;  // declared before the engine so hooks run at teardown can still write
  std::unique_ptr<hs::Engine> engine;
};


}  // namespace hs::testing
