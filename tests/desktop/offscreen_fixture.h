#pragma once
// A test that plays the real game off screen: a fresh data folder per test, the game
// started from a command line, and everything it left behind closed after the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/desktop/offscreen_game.h"
#include "desktop/run_options.h"
#include "platform/core/run_state.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"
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

  hs_test::TempDir dir_;
  std::unique_ptr<desktop::OffscreenGame> game_;
};

}  // namespace hs::testing
