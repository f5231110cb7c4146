// The whole windowed program: set-up, window, renderer, sound and loop, ended by the
// screenshot the command line asks for.
#include "app/desktop/desktop_runner.h"

#include <unistd.h>

#include <cstdlib>

#include "core/SavedProgress.h"
#include "desktop/window_fixture.h"
#include "platform/services/files.h"
#include "platform/core/log.h"
#include "platform/services/prefs.h"
#include "support/temp_dir.h"

namespace hs::testing {
namespace {

class DesktopRunnerTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    options_.seed = 7;
    options_.seed_given = true;
    options_.data_dir = dir_.path().string();
  }
  // The data directory is a process-wide setting, so it is reset here, before the member dir_ is
  // destroyed and its folder goes away.
  void TearDown() override { hs::set_data_dir({}); }

  hs_test::TempDir dir_;
  app::Options options_;
};

TEST_F(DesktopRunnerTest, PlaysInAWindowAndSavesTheAskedFrame) {
  options_.screenshot = (dir_ / "frame.png").string();
  options_.at_frame = 5;
  EXPECT_EQ(desktop::run_windowed(options_), 0);
  const BytesResult bytes = read_bytes(dir_ / "frame.png");
  ASSERT_TRUE(bytes.ok) << bytes.error;
  const PictureResult shot = decode_picture(bytes.value);
  ASSERT_TRUE(shot.ok()) << shot.error;
  EXPECT_EQ(shot.picture.width, 1280);
  EXPECT_EQ(shot.picture.height, 720);
}

TEST_F(DesktopRunnerTest, AnUnwritableScreenshotIsAFailedRun) {
  // On a usual Linux system /etc/hostname is a plain file, so nothing can be created beneath it,
  // not even by root.
  options_.screenshot = "/etc/hostname/frame.png";
  options_.at_frame = 2;
  EXPECT_EQ(desktop::run_windowed(options_), 1);
}

// The built-in player in a window: its tap lands on the drawn consent button.
TEST_F(DesktopRunnerTest, TheBuiltInPlayerPlaysInAWindow) {
  options_.autoplay = true;
  // No screenshot is asked for here, so the frame limit is what ends the run.
  options_.frames = 300;
  LogCapture log;
  EXPECT_EQ(desktop::run_windowed(options_), 0);
  // Points the saved progress at the run's own folder again before reading it back. The shared
  // preferences are closed afterwards, while that folder still exists.
  hs::set_data_dir(dir_.path());
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::GDPRConsentAd), 1);
  hs::Prefs::close_shared();
}

TEST_F(DesktopRunnerTest, NoDisplayEndsWithAClearMessage) {
  // Copied into a string because the pointer from getenv may not survive the unsetenv below. The
  // value is put back for the tests that follow.
  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  ::unsetenv("DISPLAY");
  LogCapture log;
  // A missing display gives 2, apart from the 1 of a run that failed to write its screenshot.
  EXPECT_EQ(desktop::run_windowed(options_), 2);
  ::setenv("DISPLAY", display.c_str(), 1);
  EXPECT_TRUE(log.contains("--headless"));
}

}  // namespace
}  // namespace hs::testing
