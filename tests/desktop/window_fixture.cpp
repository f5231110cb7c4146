/*
 * Starts one shared X server object before each test suite and stops it afterwards, and opens a
 * fresh window for each window test. A failed start leaves its reason in start_error_, which each
 * test then shows as it skips.
 */
#include "desktop/window_fixture.h"

#include "platform/core/log.h"
#include "platform/core/run_state.h"

namespace hs::testing {

XServer& DisplayTest::server() {
  static XServer instance;
  return instance;
}

void DisplayTest::SetUpTestSuite() {
  start_error_.clear();
  server().start(start_error_);
}

void DisplayTest::TearDownTestSuite() {
  server().stop();
}

void DisplayTest::SetUp() {
  hs::reset_run_state();
  if (!server().running()) GTEST_SKIP() << "no X server for window tests: " << start_error_;
}

void WindowTest::SetUp() {
  DisplayTest::SetUp();
  // GTEST_SKIP in the base SetUp returns only from that function, so the skip has to be checked
  // again here.
  if (IsSkipped()) return;
  desktop::WindowOptions options;
  options.vsync = false;
  std::string error;
  window_ = desktop::Window::open(options, error);
  ASSERT_TRUE(window_) << error;
}

void WindowTest::TearDown() {
  window_.reset();
}

const std::uint8_t* DisplayTest::pixel(const Picture& picture, int x, int y) {
  return picture.rgba.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
}

}  // namespace hs::testing
