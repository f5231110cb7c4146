#pragma once
// Fixture for tests that need a real window and GL context: one private X server per
// test program, one window per test. Tests skip only when no X server can start.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/desktop/window.h"
#include "desktop/x_server.h"
#include "platform/render/picture.h"

namespace hs::testing {

// A private X server for the whole test program; no window of its own.
class DisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  // The pixel at (x, y) of a picture, top row first.
  static const std::uint8_t* pixel(const Picture& picture, int x, int y);

 private:
  static XServer& server();
  static inline std::string start_error_;
};

// The same, with a 1280x720 window and its GL context current for each test.
class WindowTest : public DisplayTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<desktop::Window> window_;
};

}  // namespace hs::testing
