// Drawing with no display: the off-screen context and headless screenshots.
#include "app/desktop/offscreen.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/desktop/desktop_runner.h"
#include "desktop/run_options.h"
#include "platform/services/files.h"
#include "platform/core/run_state.h"
#include "support/temp_dir.h"

namespace hs::testing {
namespace {

using namespace hs::desktop;

class OffscreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hs::reset_run_state();
    // Nothing here may depend on an X server.
    ::unsetenv("DISPLAY");
  }
  void TearDown() override { hs::set_data_dir({}); }
};

TEST_F(OffscreenTest, DrawsAndReadsBackTheRightWayUp) {
  std::string error;
  auto target = OffscreenContext::open(64, 32, error);
  ASSERT_TRUE(target) << error;
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Red over the top half only (GL counts rows from the bottom).
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 16, 64, 16);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  const Picture p = target->read();
  ASSERT_EQ(p.width, 64);
  ASSERT_EQ(p.height, 32);
  EXPECT_EQ(p.rgba[0], 255) << "top row is red";
  EXPECT_EQ(p.rgba[(31 * 64) * 4 + 2], 255) << "bottom row is blue";
}

TEST_F(OffscreenTest, HeadlessRunSavesTheAskedFrame) {
  hs_test::TempDir dir;
  app::Options options = headless_run(dir.path(), "USER INTERFACE_Tarn");
  options.screenshot = (dir / "menu.png").string();
  options.at_frame = 4;
  EXPECT_EQ(run_offscreen(options), 0);
  const BytesResult bytes = read_bytes(dir / "menu.png");
  ASSERT_TRUE(bytes.ok) << bytes.error;
  const PictureResult shot = decode_picture(bytes.value);
  ASSERT_TRUE(shot.ok()) << shot.error;
  EXPECT_EQ(shot.picture.width, 1280);
  // The menu shows something: not one colour all over.
  const auto& px = shot.picture.rgba;
  bool varied = false;
  for (std::size_t i = 4; i < px.size() && !varied; i += 4 * 97) varied = px[i] != px[0];
  EXPECT_TRUE(varied);
}

}  // namespace
}  // namespace hs::testing
