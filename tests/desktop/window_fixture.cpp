#include "desktop/window_fixture.h"

#include "platform/log.h"
#include "platform/run_state.h"

namespace hs::testing {

XServer& WindowTest::server() {
  static XServer instance;
  return instance;
}

void WindowTest::SetUpTestSuite() {
  start_error_.clear();
  server().start(start_error_);
}

void WindowTest::TearDownTestSuite() {
  server().stop();
}

void WindowTest::SetUp() {
  hs::reset_run_state();
  if (!server().running()) GTEST_SKIP() << "no X server for window tests: " << start_error_;
  desktop::WindowOptions options;
  options.vsync = false;
  std::string error;
  window_ = desktop::Window::open(options, error);
  ASSERT_TRUE(window_) << error;
}

void WindowTest::TearDown() {
  window_.reset();
}

const std::uint8_t* WindowTest::pixel(const Picture& picture, int x, int y) {
  return picture.rgba.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
}

}  // namespace hs::testing
