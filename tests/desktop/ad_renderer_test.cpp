// Sandbox ads drawn over the game in a real window: a banner, then a rewarded full-screen
// ad with its close button and countdown, checked in the pictures they leave.
#include "app/desktop/ad_renderer.h"

#include "app/desktop/game_renderer.h"
#include "app/desktop/screenshot.h"
#include "app/desktop/window_loop.h"
#include "desktop/window_fixture.h"
#include "platform/ad_sdk/ad_screen.h"
#include "platform/core/screen.h"
#include "platform/ui/ui.h"

namespace hs::testing {
namespace {

using namespace hs::desktop;
namespace ads = hs::ads;

// Both ids are 38 characters long: a 27-character prefix, a slash and ten digits. The label test
// at the end of the file depends on that length.
const std::string kBannerUnit = "ca-app-pub-1234567890123456/1111111111";
const std::string kRewardedUnit = "ca-app-pub-1234567890123456/2222222222";

struct Counts {
  int coloured = 0;  // clearly not the black of an empty screen
  int bright = 0;    // near white: text and the close button's X
};

// Truncates the rectangle to whole pixels and leaves out its right and bottom edges. Nothing clips
// it to the picture, so the rectangle must lie inside. A pixel of 50, 50, 50 sums to 150 and
// counts as coloured, while 40, 40, 40 sums to exactly 120 and does not.
Counts count_in(const Picture& p, const Rect& r) {
  Counts c;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y_max()); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x_max()); ++x) {
      const std::uint8_t* px = p.rgba.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
      c.coloured += px[0] + px[1] + px[2] > 120;
      c.bright += px[0] > 200 && px[1] > 200 && px[2] > 200;
    }
  }
  return c;
}

class AdRendererTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A skip or fatal failure in the base class only returns from the base's own SetUp, so it has
    // to be tested here before anything uses the window.
    if (IsSkipped() || HasFatalFailure()) return;
    set_screen_size(1280, 720);
    engine_ = std::make_unique<Engine>();
    install_ui(*engine_);
    ads::ensure_ad_system(*engine_);
    install_ad_screen(*engine_);
    std::string error;
    auto renderer = GameRenderer::create(error);
    ASSERT_TRUE(renderer) << error;
    engine_->add_system(std::move(renderer));
    ads::SandboxSettings settings;
    settings.latency = 0;
    // Thirty seconds is long against the eight frames drawn, so the countdown is still on screen
    // when the second picture is taken.
    settings.reward_seconds = 30;
    sandbox_ = std::make_shared<ads::AdSandbox>(settings);
    ads::install_backend(sandbox_);
  }
  void TearDown() override {
    // The engine owns the renderer, so it goes first, while the window it draws in still exists.
    engine_.reset();
    WindowTest::TearDown();
  }

  std::unique_ptr<Engine> engine_;
  std::shared_ptr<ads::AdSandbox> sandbox_;
};

TEST_F(AdRendererTest, BannerAndFullScreenAdAreDrawnWhereThePlayerTapsThem) {
  auto banner = sandbox_->first().create_banner_view(kBannerUnit, ads::BannerSize::banner,
                                                     ads::ScreenPosition::top);
  banner->load();
  auto rewarded = sandbox_->first().create_rewarded(kRewardedUnit);
  rewarded->load();

  Picture banner_only, with_full_screen;
  WindowLoopOptions options;
  options.max_frames = 8;
  const WindowLoopHooks hooks{
      .before_frame =
          [&] {
            // The order is banner picture at count 3, full-screen ad opened at 4, second picture
            // at 8. Opening the ad any earlier would put it into the banner's picture.
            if (engine_->time().frame_count == 4) rewarded->show();
          },
      .after_frame =
          [&] {
            const std::uint64_t frame = engine_->time().frame_count;
            if (frame == 3) banner_only = read_framebuffer();
            if (frame == 8) with_full_screen = read_framebuffer();
          }};
  run_window_loop(*engine_, *window_, options, hooks);

  const std::vector<ads::BannerInfo> banners = sandbox_->banners();
  ASSERT_EQ(banners.size(), 1u);
  const Rect banner_box = banner_rect(banners[0]);
  ASSERT_EQ(banner_only.width, 1280);
  const Counts banner_seen = count_in(banner_only, banner_box);
  EXPECT_GT(banner_seen.coloured, banner_box.width * banner_box.height * 0.8f)
      << "the banner's box is missing";
  EXPECT_GT(banner_seen.bright, 50) << "the banner's label is missing";
  // This test creates no camera, and the band from y = 300 to 420 lies below the banner at the
  // top, so even one coloured pixel is a failure.
  EXPECT_EQ(count_in(banner_only, {0, 300, 1280, 120}).coloured, 0)
      << "nothing but the banner is drawn on an empty screen";

  ASSERT_TRUE(sandbox_->full_screen()) << "the rewarded ad did not open";
  const FullScreenAdLayout l = full_screen_ad_layout();
  const Counts panel = count_in(with_full_screen, l.panel);
  EXPECT_GT(panel.coloured, l.panel.width * l.panel.height * 0.8f) << "the ad panel is missing";
  EXPECT_GT(panel.bright, 200) << "the panel's network, kind and unit texts are missing";
  EXPECT_GT(count_in(with_full_screen, l.close_button).bright, 20) << "the close X is missing";
  EXPECT_GT(count_in(with_full_screen, l.countdown).bright, 50) << "the countdown is missing";
  // Dimming shows as pixels falling to a sum of 120 or less: a banner pixel of 200, 200, 200 must
  // drop to 40 a channel to stop counting.
  EXPECT_LT(count_in(with_full_screen, banner_box).coloured, banner_seen.coloured / 2)
      << "the game and its banner are not dimmed under the full-screen ad";
}

TEST(AdLabels, NetworkNamesAndShortenedUnitIds) {
  EXPECT_EQ(sandbox_ad_label(ads::Network::first), "Sandbox ad \u00b7 first network");
  EXPECT_EQ(sandbox_ad_label(ads::Network::third), "Sandbox ad \u00b7 third network");
  EXPECT_EQ(shorten_unit_id("video"), "video");
  // The limit counts characters, not bytes: six from the front, one ellipsis and five from the end
  // make 12. At a limit of 38 the whole id fits and comes back unchanged.
  EXPECT_EQ(shorten_unit_id(kBannerUnit, 12), "ca-app\u202611111");
  EXPECT_EQ(shorten_unit_id(kBannerUnit, 38), kBannerUnit);
}

}  // namespace
}  // namespace hs::testing
