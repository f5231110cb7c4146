#pragma once
// A test that plays the real game off screen: a fresh data folder per test, the game
// started from a command line, and everything it left behind closed after the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/desktop/offscreen_game.h"
#include "app/desktop/screenshot.h"
#include "desktop/run_options.h"
#include "platform/core/run_state.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"
#include "scenes/scenes.h"
#include "support/temp_dir.h"

namespace hs::testing {

class OffscreenGameTest : public ::testing::Test {
 protected:
  void SetUp() override { hs::reset_run_state(); }
  void TearDown() override {
    game_.reset();
    hs::Prefs::close_shared();
    hs::set_data_dir({});
  }

  void start(const app::Options& options) {
    std::string error;
    game_ = desktop::OffscreenGame::start(options, error);
    ASSERT_TRUE(game_) << error;
  }
  app::Options run(const std::string& scene = {}) const { return headless_run(dir_.path(), scene); }
  // Mission 5 in `environment` (0 snow, 1 forest, 2 desert), the briefing confirmed, the
  // rifle up.
  void hunt(int environment = 0) {
    app::Options options = run(scenes::kGameplayName);
    options.mission = 5;
    options.environment = environment;
    options.confirm_briefing = true;
    start(options);
    if (HasFatalFailure()) return;
    game_->frames(40);
  }
  // Saves the picture when HUNTSCOPE_TEST_SHOTS names a folder, to look at by eye.
  static void keep(const Picture& p, const std::string& name) {
    if (const char* dir = std::getenv("HUNTSCOPE_TEST_SHOTS"))
      desktop::save_png(p, std::string(dir) + "/" + name + ".png");
  }

  hs_test::TempDir dir_;
  std::unique_ptr<desktop::OffscreenGame> game_;
};

}  // namespace hs::testing
