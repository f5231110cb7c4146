// A whole frame through every pass: sky cleared behind a fogged world, a lit box, a
// text label, then a screenshot checked pixel by pixel.
#include <epoxy/gl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/desktop/gpu_mesh.h"
#include "app/desktop/scene_pass.h"
#include "app/desktop/screenshot.h"
#include "app/desktop/text_renderer.h"
#include "desktop/window_fixture.h"

namespace hs::testing {
namespace {

using namespace hs::desktop;

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool near(std::uint8_t actual, float expected01, int tolerance) {
  return std::abs(static_cast<int>(actual) - static_cast<int>(std::lround(expected01 * 255))) <=
         tolerance;
}

class SmokeTest : public WindowTest {};

TEST_F(SmokeTest, LitBoxInFogWithLabelSurvivesScreenshot) {
  std::string error;
  auto scene = ScenePass::create(error);
  ASSERT_TRUE(scene) << error;
  auto ui = UiPass::create(error);
  ASSERT_TRUE(ui) << error;
  auto font = Font::load(kDefaultFontPath, error);
  ASSERT_TRUE(font) << error;
  TextRenderer text(*font);

  const PixelSize size = window_->drawable_size();
  ASSERT_EQ(size.width, 1280);
  ASSERT_EQ(size.height, 720);
  glViewport(0, 0, size.width, size.height);
  // Black clear: if fog did nothing, the far background would stay black.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  CameraView camera;
  camera.position = {0, 1.5f, 6};
  camera.view = look_at(camera.position, {0, 0.5f, 0}, {0, 1, 0});
  camera.projection = Mat4::perspective(60, 1280.0f / 720.0f, 0.1f, 3000);
  const Fog fog{true, 0.02f, {0.62f, 0.70f, 0.78f}};
  scene->begin(camera, Light{}, fog);

  GpuMesh ground(make_grid({4000, 4000}, 32));
  GpuMesh wall(make_box({6000, 3000, 1}));
  GpuMesh box(make_box());
  scene->draw(ground, Mat4{}, {{0.3f, 0.5f, 0.2f, 1}});
  scene->draw(wall, translation({0, 0, -900}), {{0.2f, 0.2f, 0.9f, 1}});
  scene->draw(box, translation({0, 0.5f, 0}) * rotation({0, 1, 0}, 30), {{0.9f, 0.1f, 0.1f, 1}});

  ui->begin(size.width, size.height);
  TextStyle style;
  style.size = 28;
  const Rect label{40, 600, 700, 90};
  text.draw(*ui, "HEAD SHOT <size=35>+300</size>", style, label, {1, 1, 1, 1});
  ui->end();

  const auto path =
      std::filesystem::temp_directory_path() / ("hs_smoke_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(write_screenshot(path.string(), &error)) << error;
  ASSERT_TRUE(std::filesystem::exists(path));
  const PictureResult shot = decode_picture(read_file(path));
  std::filesystem::remove(path);
  ASSERT_TRUE(shot.ok()) << shot.error;
  const Picture& p = shot.picture;
  ASSERT_EQ(p.width, 1280);
  ASSERT_EQ(p.height, 720);

  // Not blank.
  const std::uint8_t* first = pixel(p, 0, 0);
  bool varied = false;
  for (int y = 0; y < p.height && !varied; y += 7) {
    for (int x = 0; x < p.width && !varied; x += 7)
      varied = std::memcmp(pixel(p, x, y), first, 3) != 0;
  }
  EXPECT_TRUE(varied) << "the screenshot is one colour";

  // The far background, top of the picture, is fog (and the picture is the right way up:
  // the label is drawn near the bottom).
  for (int x : {20, 640, 1260}) {
    const std::uint8_t* far = pixel(p, x, 30);
    EXPECT_TRUE(near(far[0], fog.colour.r, 4) && near(far[1], fog.colour.g, 4) &&
                near(far[2], fog.colour.b, 4))
        << "far pixel at x=" << x << " is " << int(far[0]) << "," << int(far[1]) << ","
        << int(far[2]);
  }

  // The box in the middle of the view is lit red, not fogged away.
  const Vec4 clip = camera.projection * (camera.view * Vec4{0.2f, 0.5f, 0.2f, 1});
  const int cx = static_cast<int>((clip.x / clip.w + 1) / 2 * p.width);
  const int cy = static_cast<int>((1 - clip.y / clip.w) / 2 * p.height);
  const std::uint8_t* centre = pixel(p, cx, cy);
  EXPECT_GT(centre[0], centre[1] + 40);
  EXPECT_GT(centre[0], centre[2] + 40);

  // The label's region holds more than one colour.
  int bright = 0, total = 0;
  for (int y = static_cast<int>(label.y); y < static_cast<int>(label.y + label.height); ++y) {
    for (int x = static_cast<int>(label.x); x < static_cast<int>(label.x + label.width); ++x) {
      const std::uint8_t* px = pixel(p, x, y);
      bright += px[0] > 240 && px[1] > 240 && px[2] > 240;
      ++total;
    }
  }
  EXPECT_GT(bright, 200) << "no white text pixels in the label";
  EXPECT_LT(bright, total / 2) << "label region is uniformly white";
}

}  // namespace
}  // namespace hs::testing
