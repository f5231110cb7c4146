// Window, GL helpers and the UI pass against a real (software) GL context.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>

#include "app/desktop/gpu_mesh.h"
#include "app/desktop/particle_pass.h"
#include "app/desktop/scene_pass.h"
#include "app/desktop/screenshot.h"
#include "app/desktop/ui_pass.h"
#include "desktop/window_fixture.h"
#include "platform/core/run_state.h"

namespace hs::testing {
namespace {

using namespace hs::desktop;

TEST(WindowOpen, NoDisplayIsAClearErrorNotACrash) {
  hs::reset_run_state();
  const char* display = std::getenv("DISPLAY");
  // Copied, because the pointer from getenv may no longer be valid once the environment is changed
  // below.
  const std::string saved = display != nullptr ? display : "";
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  std::string error;
  auto window = Window::open({}, error);
  EXPECT_FALSE(window);
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
  // Only DISPLAY is put back, and only if it was set; the other two variables keep the values
  // given here.
  if (display != nullptr) ::setenv("DISPLAY", saved.c_str(), 1);
}

// Needs the X server but opens no window in SetUp, because the test opens its own in a child
// process.
class WindowOpenTest : public DisplayTest {};

TEST_F(WindowOpenTest, TooOldAnOpenGlIsAClearErrorNotACrash) {
  // Mesa can pretend to be an older driver, but reads that once per process: ask in a
  // fresh one.
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  // The child exits with 0 only when no window opened and the error names OpenGL 3.3. It also
  // prints the error to stderr, since that is the text EXPECT_EXIT matches its pattern against.
  EXPECT_EXIT(
      {
        ::setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
        std::string error;
        auto window = Window::open({}, error);
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(!window && error.find("OpenGL 3.3") != std::string::npos ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "OpenGL 3.3");
}

// Starts each test from a black colour buffer and a cleared depth buffer over the whole drawable
// area, so that a pixel is lit only if the test drew there.
class GlTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const PixelSize size = window_->drawable_size();
    glViewport(0, 0, size.width, size.height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // Looks at the red channel alone, which is enough for white quads on black. Values from 30 to
  // 200 count as neither, so a blended edge pixel fails both checks.
  static bool white(const Picture& p, int x, int y) { return pixel(p, x, y)[0] > 200; }
  static bool black(const Picture& p, int x, int y) { return pixel(p, x, y)[0] < 30; }
};

TEST_F(GlTest, ShaderErrorsCarryTheCompilerText) {
  std::string error;
  // The vertex shader is valid, so the failure has to come from the fragment stage, and the error
  // must start with that stage's name.
  auto bad = ShaderProgram::build("#version 330 core\nvoid main() { gl_Position = vec4(0); }\n",
                                  "#version 330 core\nvoid main() { undefined_call(); }\n", error);
  EXPECT_FALSE(bad);
  EXPECT_EQ(error.rfind("fragment shader: ", 0), 0u) << error;
  EXPECT_NE(error.find("undefined_call"), std::string::npos) << error;
}

TEST_F(GlTest, FillAmountsCutQuadsTheWayBarsAndTimersRead) {
  std::string error;
  auto ui = UiPass::create(error);
  ASSERT_TRUE(ui) << error;
  ui->begin(1280, 720);
  QuadStyle bar;
  // A quarter of 400 is 100, so the bar is lit from x = 0 to 100: the probe at 50 is white and the
  // one at 150 black.
  bar.fill = {FillMethod::horizontal, 0.25f, 0, true};
  ui->draw_quad({0, 0, 400, 100}, bar);
  QuadStyle from_top;
  // With origin 1 a vertical fill starts at the top. Half of 200 is 100, so y = 50 is lit and y =
  // 150 is not.
  from_top.fill = {FillMethod::vertical, 0.5f, 1, true};
  ui->draw_quad({500, 0, 100, 200}, from_top);
  // A quarter clockwise from the top is the top-right quadrant.
  QuadStyle timer;
  timer.fill = {FillMethod::radial_360, 0.25f, 2, true};
  // The centre is (100, 400), and the four probes sit 50 pixels from it on both axes, one in each
  // quadrant.
  ui->draw_quad({0, 300, 200, 200}, timer);
  QuadStyle empty;
  // An amount of zero must draw nothing at all, not even a thin edge at the origin.
  empty.fill = {FillMethod::horizontal, 0.0f, 0, true};
  ui->draw_quad({800, 0, 100, 100}, empty);
  ui->end();
  const Picture p = read_framebuffer();
  ASSERT_FALSE(p.empty());

  EXPECT_TRUE(white(p, 50, 50));
  EXPECT_TRUE(black(p, 150, 50));
  EXPECT_TRUE(white(p, 550, 50));
  EXPECT_TRUE(black(p, 550, 150));
  EXPECT_TRUE(white(p, 150, 350));  // top right
  EXPECT_TRUE(black(p, 50, 350));   // top left
  EXPECT_TRUE(black(p, 150, 450));  // bottom right
  EXPECT_TRUE(black(p, 50, 450));   // bottom left
  EXPECT_TRUE(black(p, 850, 50));
}

TEST_F(GlTest, ClipsAndRotationAndTextureRows) {
  std::string error;
  auto ui = UiPass::create(error);
  ASSERT_TRUE(ui) << error;
  // Top row red, bottom row blue: drawn unflipped, red stays on top.
  Picture stripes{1, 2, {255, 0, 0, 255, 0, 0, 255, 255}};
  Texture texture = Texture::from_picture(stripes);
  ui->begin(1280, 720);
  QuadStyle textured;
  textured.texture = &texture;
  ui->draw_quad({0, 0, 100, 100}, textured);
  // The clip keeps x from 200 to 250 and y from 0 to 50 of a quad twice that size, so (220, 20) is
  // drawn and (280, 80) is cut away.
  ui->push_clip({200, 0, 50, 50});
  ui->draw_quad({200, 0, 100, 100}, QuadStyle{});
  ui->pop_clip();
  // A 200x20 bar turned a quarter becomes 20 wide and 200 tall.
  QuadStyle turned;
  turned.rotation_degrees = 90;
  // The bar turns about its centre (500, 200) and then covers x from 490 to 510 and y from 100 to
  // 300. The probe at (500, 120) is lit only if it turned, and (420, 200) only if it did not.
  ui->draw_quad({400, 190, 200, 20}, turned);
  ui->end();
  const Picture p = read_framebuffer();
  // Index 0 is red and index 2 is blue, so these two checks tell the upper stripe from the lower
  // one.
  EXPECT_GT(pixel(p, 50, 10)[0], 200);
  EXPECT_GT(pixel(p, 50, 90)[2], 200);
  EXPECT_TRUE(white(p, 220, 20));
  EXPECT_TRUE(black(p, 280, 80));
  EXPECT_TRUE(white(p, 500, 120));
  EXPECT_TRUE(black(p, 420, 200));
}

TEST_F(GlTest, WireframeDrawsEdgesOnly) {
  std::string error;
  auto scene = ScenePass::create(error);
  ASSERT_TRUE(scene) << error;
  CameraView camera;
  camera.position = {0, 0, 3};
  camera.view = look_at(camera.position, {0, 0, 0}, {0, 1, 0});
  camera.projection = Mat4::perspective(60, 1280.0f / 720.0f, 0.1f, 100);
  GpuMesh box(make_box());
  auto lit_pixels = [&](bool wireframe) {
    // Both buffers are cleared on each call; otherwise the solid box from the first call would
    // still be counted in the wireframe picture.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene->set_wireframe(wireframe);
    scene->begin(camera, Light{}, Fog{});
    scene->draw(box, Mat4{}, {{1, 1, 1, 1}, nullptr, {}, {1, 1}, true});
    const Picture p = read_framebuffer();
    int count = 0;
    // Steps over four bytes per pixel and counts those whose red value is above 128.
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) count += p.rgba[i] > 128;
    return count;
  };
  const int solid = lit_pixels(false);
  const int lines = lit_pixels(true);
  EXPECT_GT(solid, 50000);
  EXPECT_GT(lines, 100);
  // Compared with the solid count, because a wireframe flag that had no effect would pass the
  // lower bound above.
  EXPECT_LT(lines, solid / 4);
}

TEST_F(GlTest, SkyGradientRunsFromHorizonToZenith) {
  std::string error;
  auto scene = ScenePass::create(error);
  ASSERT_TRUE(scene) << error;
  CameraView camera;
  camera.position = {0, 1, 0};
  // The camera looks level along negative z, so the horizon crosses the middle row, 360.
  camera.view = look_at(camera.position, {0, 1, -1}, {0, 1, 0});
  camera.projection = Mat4::perspective(90, 1280.0f / 720.0f, 0.1f, 100);
  // Blue at the zenith, white at the horizon and black below. Red is therefore high only near the
  // horizon, which is what the comparisons below rely on.
  SkyGradient sky{{0, 0, 1}, {1, 1, 1}, {0, 0, 0}};
  scene->draw_sky(camera, sky);
  const Picture p = read_framebuffer();
  const std::uint8_t* top = pixel(p, 640, 5);
  const std::uint8_t* horizon = pixel(p, 640, 360);
  const std::uint8_t* bottom = pixel(p, 640, 714);
  EXPECT_GT(top[2], 200);
  EXPECT_LT(top[0], horizon[0]);
  EXPECT_GT(horizon[0], 230);
  EXPECT_LT(bottom[0], horizon[0]);
}

TEST_F(GlTest, ParticlesFaceTheCameraAndHideBehindMeshes) {
  std::string error;
  auto scene = ScenePass::create(error);
  auto particles = ParticlePass::create(error);
  ASSERT_TRUE(scene && particles) << error;
  CameraView camera;
  camera.position = {0, 0, 5};
  // Looking along the diagonal: a quad that did not face the camera would be thin.
  camera.view = look_at(camera.position, {0, 0, 0}, {0, 1, 0}) * rotation({1, 1, 0}, 10);
  camera.projection = Mat4::perspective(60, 1280.0f / 720.0f, 0.1f, 100);
  scene->begin(camera, Light{}, Fog{});
  // A wall hides the right-hand particle.
  GpuMesh wall(make_box({1, 1, 0.1f}));
  // The wall at z = 1 is nearer the camera than the particles at z = 0. It is drawn first so that
  // its depth is already stored when the particles are tested against it.
  scene->draw(wall, translation({1.5f, 0, 1}), {{0, 0, 1, 1}, nullptr, {}, {1, 1}, true});
  const Billboard spots[] = {{{-1.5f, 0, 0}, 1.0f, {1, 0, 0, 1}, 0},
                             {{1.5f, 0, 0}, 1.0f, {1, 0, 0, 1}, 0}};
  particles->draw(camera, Fog{}, spots);
  const Picture p = read_framebuffer();
  // Finds the pixel where a world point lands. Dividing by w gives -1 to 1, which is scaled to the
  // picture size, so an x of 0 becomes column 640. The y axis is flipped because clip space points
  // up while the picture's rows run down.
  auto screen = [&](Vec3 world) {
    const Vec4 clip = camera.projection * (camera.view * Vec4{world.x, world.y, world.z, 1});
    return pixel(p, static_cast<int>((clip.x / clip.w + 1) / 2 * p.width),
                 static_cast<int>((1 - clip.y / clip.w) / 2 * p.height));
  };
  const std::uint8_t* left = screen({-1.5f, 0, 0});
  EXPECT_GT(left[0], 200);
  EXPECT_LT(left[2], 30);
  const std::uint8_t* hidden = screen({1.5f, 0, 0});
  // Little red and strong blue mean the wall is what shows here, not the particle behind it.
  EXPECT_LT(hidden[0], 30);
  EXPECT_GT(hidden[2], 200);
}

TEST_F(GlTest, ScreenshotToAnUnwritablePlaceFailsCleanly) {
  std::string error;
  // The parent in this path is not a directory, so creating the file fails whatever rights the
  // test runs with.
  EXPECT_FALSE(write_screenshot("/etc/hostname/shot.png", &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
}  // namespace hs::testing
