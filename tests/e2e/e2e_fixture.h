#pragma once
// Whole runs of the game by the built-in player, in this process or as the program itself,
// each in a fresh data folder.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay/autoplay_runner.h"
#include "core/SavedProgress.h"
#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"
#include "support/temp_dir.h"

namespace e2e {

class AutoplayTest : public ::testing::Test {
 protected:
  AutoplayTest() {
    hs::reset_run_state();
    hs::log_set_echo(false);
  }
  ~AutoplayTest() override { hs::log_set_echo(true); }

  hs::app::Options options(const std::string& missions, int count) {
    hs::app::Options o;
    o.headless = true;
    o.autoplay = true;
    o.seed = 11;
    o.seed_given = true;
    o.data_dir = data.path().string();
    o.missions = missions;
    o.count = count;
    return o;
  }
  // Runs the player; returns the transcript's lines.
  std::vector<std::string> play(const hs::app::Options& o, hs::autoplay::PlayerStyle style = {}) {
    std::ostringstream out;
    result = hs::autoplay::run_autoplay(o, out, style);
    transcript = out.str();
    return lines_of(transcript);
  }
  static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  static int index_of(const std::vector<std::string>& lines, const std::string& line,
                      int from = 0) {
    for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i)
      if (lines[i] == line) return static_cast<int>(i);
    return -1;
  }
  static int count_starting(const std::vector<std::string>& lines, const std::string& head) {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(head, 0) == 0;
    return n;
  }

  // Opens missions up to `unlocked` in the test's data folder, as earlier wins would have.
  static void open_missions(const std::string& dir, int unlocked) {
    hs::set_data_dir(dir);
    SavedProgress::SetInt(SavedProgress::Unlocked, unlocked);
    SavedProgress::SetInt(SavedProgress::GDPRConsentAd, 1);
    hs::Prefs::close_shared();
    hs::set_data_dir({});
  }

  hs_test::TempDir data;
  hs::LogCapture log;
  hs::autoplay::AutoplayResult result;
  std::string transcript;
};

}  // namespace e2e
