/*
 * Runs the window loop on a real window and engine, and checks why it ended and how many frames it
 * ran. PaintFrames derives each frame's red level from the frame number, so a saved picture shows
 * which frame it came from. The engine keeps its frame count between calls to run_window_loop, so
 * the steps of the second test build on each other and their order matters.
 */
#include "app/desktop/window_loop.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "desktop/window_fixture.h"
#include "platform/services/files.h"

namespace hs::testing {
namespace {

using namespace hs::desktop;

// Paints each frame a colour that names the frame, and can ask the game to quit.
class PaintFrames : public EngineSystem {
 public:
  // The first frame is number 1, so the default 0 asks for no quit.
  std::uint64_t quit_at = 0;
  void on_render(Engine& engine) override {
    const auto frame = engine.time().frame_count;
    glViewport(0, 0, 1280, 720);
    glClearColor(static_cast<float>(frame) * 0.1f, 0.5f, 0.25f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (frame == quit_at) engine.request_quit();
  }
};

class WindowLoopTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    engine_ = std::make_unique<Engine>();
    // The engine owns the system; paint_ only borrows it and must not be used once engine_ is
    // reset.
    paint_ = &engine_->add_system(std::make_unique<PaintFrames>());
  }
  void TearDown() override {
    // The engine goes first, while the window and its GL context still exist.
    engine_.reset();
    WindowTest::TearDown();
  }

  std::unique_ptr<Engine> engine_;
  PaintFrames* paint_ = nullptr;
};

TEST_F(WindowLoopTest, SavesTheAskedFrameAndStops) {
  const auto path =
      std::filesystem::temp_directory_path() / ("hs_loop_" + std::to_string(::getpid()) + ".png");
  WindowLoopOptions options;
  options.screenshot_path = path.string();
  options.screenshot_frame = 3;
  int overlays = 0;
  EXPECT_EQ(run_window_loop(*engine_, *window_, options, {.after_frame = [&] { ++overlays; }}),
            LoopEnd::screenshot_taken);
  EXPECT_EQ(engine_->time().frame_count, 3u);
  EXPECT_EQ(overlays, 3);
  const BytesResult bytes = read_bytes(path);
  // Removed before the assertions, since a failed one leaves the test at once and would leave the
  // file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(bytes.ok) << bytes.error;
  const PictureResult shot = decode_picture(bytes.value);
  ASSERT_TRUE(shot.ok()) << shot.error;
  EXPECT_NEAR(pixel(shot.picture, 640, 360)[0], 77, 2);  // 0.3 of frame 3
  EXPECT_NEAR(pixel(shot.picture, 640, 360)[1], 128, 2);
}

TEST_F(WindowLoopTest, EndsAtTheFrameLimitWhenTheGameQuitsOrWhenTheWindowCloses) {
  WindowLoopOptions limited;
  limited.max_frames = 5;
  EXPECT_EQ(run_window_loop(*engine_, *window_, limited), LoopEnd::frame_limit);
  EXPECT_EQ(engine_->time().frame_count, 5u);

  paint_->quit_at = 7;
  EXPECT_EQ(run_window_loop(*engine_, *window_, {}), LoopEnd::quit);
  EXPECT_EQ(engine_->time().frame_count, 7u);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  std::vector<Uint32> seen;
  const WindowLoopHooks hooks{.on_event = [&](const SDL_Event& e) { seen.push_back(e.type); }};
  EXPECT_EQ(run_window_loop(*engine_, *window_, {}, hooks), LoopEnd::closed);
  // Still 7: the close event ends the loop before another frame is counted.
  EXPECT_EQ(engine_->time().frame_count, 7u);
  EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<Uint32>(SDL_QUIT)), seen.end());
}

}  // namespace
}  // namespace hs::testing
