#pragma once
// Fixture for tests that need a real window and GL context: one private X server per
// test program, one window per test. Tests skip only when no X server can start.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/desktop/window.h"
#include "desktop/x_server.h"
#include "platform/picture.h"

namespace hs::testing {

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The pixel at (x, y) of a picture, top row first.
  static const std::uint8_t* pixel(const Picture& picture, int x, int y);

  std::unique_ptr<desktop::Window> window_;

 private:
  static XServer& server();
  static inline std::string start_error_;
};

}  // namespace hs::testing
