// What the game checks before its first frame: a mission table it cannot use stops the
// start, naming the file and the line; a sandbox settings file is read within its caps.
#include <gtest/gtest.h>

#include <fstream>

#include "app/common/game_setup.h"
#include "core/MissionTable.h"
#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "platform/services/files.h"
#include "support/temp_dir.h"

namespace {

// Gives each test its own directory for broken files and a fresh data directory, so neither the
// shipped assets nor saved data are touched.
class StartChecksTest : public ::testing::Test {
 protected:
  StartChecksTest() {
    hs::reset_run_state();
    // The tests provoke errors on purpose; without the echo they don't clutter the test output.
    hs::log_set_echo(false);
  }
  ~StartChecksTest() override {
    // Runs before the members are destroyed, so the platform stops pointing at the temporary
    // directory before it goes away.
    hs::set_streaming_assets_dir({});
    hs::log_set_echo(true);
  }
  hs_test::TempDir assets;
  hs_test::FreshDataDir data;
};

TEST_F(StartChecksTest, AnUnusableMissionTableStopsTheStartWithFileAndLine) {
  // The shipped table with its third line broken.
  const auto shipped = hs::read_asset_text(MissionTable::kFileName);
  ASSERT_TRUE(shipped) << shipped.error;
  std::string text = shipped.value;
  std::size_t line_start = 0;
  for (int line = 1; line < 3; ++line) line_start = text.find('\n', line_start) + 1;
  text.insert(line_start, "2 | two | x | 60 | deer | \"A\" | \"B\"\n");
  std::ofstream(assets / "missions.txt") << text;
  hs::set_streaming_assets_dir(assets.path());

  hs::app::Options options;
  options.headless = true;
  const std::string error = hs::app::prepare_run(options);
  EXPECT_NE(error.find("missions.txt: line 3"), std::string::npos) << error;

  // 4 MiB of comment characters: the size alone must stop the start, whatever the content.
  std::ofstream(assets / "missions.txt", std::ios::trunc) << std::string(4 << 20, '#');
  EXPECT_NE(hs::app::prepare_run(options).find("is larger than 1 MiB"), std::string::npos);
  // A missing table is an error as well, and the message still names the file.
  std::filesystem::remove(assets / "missions.txt");
  EXPECT_NE(hs::app::prepare_run(options).find("missions.txt"), std::string::npos);
}

TEST_F(StartChecksTest, SandboxSettingsFilesAreReadWithinTheirCaps) {
  hs::app::Options options;
  // This device never ends, so the reader has to stop at its cap and can't wait for the end of the
  // file.
  options.ad_sandbox = "@/dev/zero";
  EXPECT_NE(hs::app::prepare_device(options).find("is larger than 64 KiB"), std::string::npos);
  // The file comes to 100,007 bytes, above the 65,536 allowed; the error must name the option
  // without repeating the digits.
  std::ofstream(assets / "sandbox.txt") << "admob=" << std::string(100000, '9') << "\n";
  options.ad_sandbox = "@" + (assets / "sandbox.txt").string();
  const std::string error = hs::app::prepare_device(options);
  EXPECT_NE(error.find("--ad-sandbox"), std::string::npos) << error.substr(0, 200);
  EXPECT_LT(error.size(), 300u);
}

}  // namespace
