// The hunt's HUD as a player sees it, drawn off screen by real runs: texts that read on
// snow, on the scope's ring and on the failure panel, the clock, read-outs that keep apart,
// and the rifle's cartridges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/font.h"
#include "app/desktop/offscreen_game.h"
#include "app/desktop/screenshot.h"
#include "app/desktop/text_layout.h"
#include "app/desktop/ui_renderer.h"
#include "desktop/offscreen_fixture.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "missions/ScoreManager.h"
#include "missions/Timer.h"
#include "platform/core/run_state.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "rifle/Gun.h"
#include "scenes/scenes.h"
#include "support/temp_dir.h"

namespace hs::testing {
namespace {

// Integer brightness from 0 to 255: the weights add up to 100, so white gives 255 and pure red
// gives 255 * 30 / 100 = 76. There is no bounds check, so the caller keeps x and y inside the
// picture.
int lightness(const Picture& p, int x, int y) {
  const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
  return (px[0] * 30 + px[1] * 59 + px[2] * 11) / 100;
}

// Shares of light and of dark pixels in `r`: text reads when it has both, its letters and
// their rim, whatever lies behind.
struct Contrast {
  // The two shares need not add up to 1: lightness from 61 to 189 counts as neither.
  float light = 0, dark = 0;
};
Contrast contrast(const Picture& p, Rect r) {
  int n = 0, light = 0, dark = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y_max()) && y < p.height; ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x_max()) && x < p.width; ++x) {
      if (x < 0 || y < 0) continue;
      ++n;
      const int l = lightness(p, x, y);
      if (l >= 190) ++light;
      if (l <= 60) ++dark;
    }
  }
  const auto share = [n](int count) { return static_cast<float>(count) / static_cast<float>(n); };
  // With no pixel in the picture both shares are 0, which fails the callers' lower limits instead
  // of dividing by zero.
  return n ? Contrast{share(light), share(dark)} : Contrast{};
}

// The helpers reach through game_ and the gun's instance without null checks, so a test calls them
// only after hunt() has succeeded.
class HudScreensTest : public OffscreenGameTest {
 protected:
  Input& in() { return install_input(game_->engine()); }
  Gun& gun() { return *Gun::instance.get().get(); }
  bool shown(const char* name) { return game_->engine().find(name) != nullptr; }
  // An object by name, shown or not.
  SceneObject* any(const std::string& name) {
    // Walks the engine's whole object list and returns the first match; the engine keeps ownership
    // of it.
    for (auto& o : game_->engine().objects())
      if (o->name() == name) return o.get();
    return nullptr;
  }
};

TEST_F(HudScreensTest, HudTextsReadOnSnowAndOnTheScopeRing) {
  // A fatal failure inside hunt() only leaves hunt() itself. This wrapper ends the test too,
  // before it can use a game that did not start.
  ASSERT_NO_FATAL_FAILURE(hunt());
  const auto* hud = GamePlay_UI_Handler_Tarn::instance.get().get();
  ASSERT_NE(hud, nullptr);
  struct Place {
    const char* what;
    Rect rect;
  };
  // Measured once, before the scope goes up, and used for both pictures, so the read-outs must
  // also hold their places while aiming.
  const std::vector<Place> places = {
      {"SCORE", {20, 20, 160, 36}},
      {"BEST", {20, 62, 100, 20}},
      {"kill counter", ui::screen_rect(*hud->HuntedAnimal)},
      {"mission title", ui::screen_rect(*hud->Animalname)},
      {"clock", ui::screen_rect(*game_->engine().find("timerText"))},
      {"cartridges", ui::screen_rect(*game_->engine().find("AmmoText"))},
  };
  const Picture snow = game_->picture();
  keep(snow, "hud-snow");
  // The button is down for a single frame; the scope must still be up twenty frames after its
  // release.
  in().push_key(Key::mouse_right, true);
  game_->frame();
  in().push_key(Key::mouse_right, false);
  game_->frames(20);
  ASSERT_TRUE(gun().Zooming);
  const Picture scope = game_->picture();
  keep(scope, "hud-scope");
  // The first entry spells out std::pair so that the list's element type can be deduced; pointers
  // avoid copying the pictures.
  for (const auto& [picture, where] : {std::pair{&snow, "on snow"}, {&scope, "on the scope"}}) {
    for (const Place& p : places) {
      const Contrast c = contrast(*picture, p.rect);
      EXPECT_GT(c.light, 0.03f) << p.what << " " << where << ": light letters";
      EXPECT_GT(c.dark, 0.03f) << p.what << " " << where << ": a dark rim";
    }
  }
}

// Very Low draws the hunt's world in fewer pixels; the HUD over it keeps the screen's size
// and reads as on the default level.
TEST_F(HudScreensTest, VeryLowDrawsTheWorldSmallerUnderAFullSizeHud) {
  ASSERT_NO_FATAL_FAILURE(hunt());
  struct Case {
    int level, world_width, world_height;
  };
  // Level 0 draws 800 of 1280 columns and 450 of 720 rows, 0.625 each way. Level 3 follows in the
  // same running game, so the world must also grow back to full size.
  for (const Case c : {Case{0, 800, 450}, Case{3, 1280, 720}}) {
    set_quality_level(c.level);
    game_->frames(2);
    EXPECT_EQ(game_->render_stats().world_width, c.world_width) << c.level;
    EXPECT_EQ(game_->render_stats().world_height, c.world_height) << c.level;
    const Picture p = game_->picture();
    keep(p, "hud-quality-" + std::to_string(c.level));
    EXPECT_EQ(p.width, 1280) << c.level;
    EXPECT_EQ(p.height, 720) << c.level;
    // The same screen pixels are checked at both levels; the top edge, 20 or 62, tells the two
    // boxes apart in a failure message.
    for (const Rect r : {Rect{20, 20, 160, 36}, Rect{20, 62, 100, 20}}) {
      const Contrast contrast_in = contrast(p, r);
      EXPECT_GT(contrast_in.light, 0.03f) << c.level << ": light letters at " << r.y;
      EXPECT_GT(contrast_in.dark, 0.03f) << c.level << ": a dark rim at " << r.y;
    }
  }
}

TEST_F(HudScreensTest, TimeUpAndTheFailurePanelRead) {
  ASSERT_NO_FATAL_FAILURE(hunt());
  Timer* timer = game_->engine().find_component<Timer>();
  ASSERT_NE(timer, nullptr);
  // A sliver of time is left so that the running frames bring the clock to its end.
  timer->time = 0.05f;
  game_->frames(3);
  ASSERT_TRUE(shown("failedPanel"));
  ASSERT_TRUE(shown("Timeup"));
  const Picture failed = game_->picture();
  keep(failed, "hud-failed");
  for (const char* name : {"Timeup", "Title"}) {
    // The std::string makes this compare characters, not pointers. "Title" is sought under the
    // failure panel, so an object of that name elsewhere cannot be measured by mistake.
    SceneObject* o = name == std::string("Title")
                         ? &game_->engine().find("failedPanel")->transform().find("Title")->object()
                         : game_->engine().find(name);
    ASSERT_NE(o, nullptr) << name;
    const Rect r = ui::screen_rect(*o);
    // Bright red letters on the dimmed view: a red well above green and blue, and light.
    int bright_red = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y_max()); ++y) {
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x_max()); ++x) {
        const std::uint8_t* px = &failed.rgba[(static_cast<std::size_t>(y) * failed.width + x) * 4];
        // Red letters need their own count: even at 255, 139, 139 the lightness is only 173, short
        // of the 190 that contrast() calls light.
        if (px[0] > 220 && px[1] < 140 && px[2] < 140) ++bright_red;
      }
    }
    EXPECT_GT(bright_red, 200) << name;
    EXPECT_GT(contrast(failed, r).dark, 0.1f) << name;
  }
}

// The hit read-out (distance and points, centred over the crosshair) and the aim labels
// beside the crosshair ("BODY", the range) are all up at once after a hit on a standing
// animal: their letters never share a pixel.
TEST_F(HudScreensTest, HitReadoutAndAimLabelsKeepApart) {
  ASSERT_NO_FATAL_FAILURE(hunt());
  ScoreManager* score = game_->engine().find_component<ScoreManager>();
  ASSERT_NE(score, nullptr);
  // Adding the score directly raises the read-out without a shot, and the four-digit numbers make
  // its text wide.
  score->AddScore(2147, 1202.7f);
  game_->frame();
  // Points into the overlay's own command list, so no frame is run after this while it is in use.
  // If several commands match, the last one is kept.
  const OverlayCommand* readout = nullptr;
  for (const OverlayCommand& c : game_->engine().system<UiSystem>()->overlay().commands())
    if (c.text.find(" M.\n+") != std::string::npos) readout = &c;
  ASSERT_NE(readout, nullptr);

  std::string error;
  auto font = desktop::Font::load(desktop::kDefaultFontPath, error);
  ASSERT_TRUE(font) << error;
  // The tight box around the placed glyphs, not the box they are laid out in, since layout boxes
  // may overlap while the letters do not. Text without glyphs leaves the starting extremes, giving
  // a width of -2e9, which the check on the read-out's width catches.
  auto bounds = [&](const std::string& s, const desktop::TextStyle& style, Rect box) {
    desktop::TextLayout layout = desktop::layout_text(*font, s, style, box);
    Rect all{1e9f, 1e9f, 0, 0};
    float x1 = -1e9f, y1 = -1e9f;
    for (const desktop::PlacedGlyph& g : layout.glyphs) {
      all.x = std::min(all.x, g.rect.x);
      all.y = std::min(all.y, g.rect.y);
      x1 = std::max(x1, g.rect.x_max());
      y1 = std::max(y1, g.rect.y_max());
    }
    all.width = x1 - all.x;
    all.height = y1 - all.y;
    return all;
  };
  desktop::TextStyle big;
  big.size = readout->style.font_size;
  big.align_x = desktop::HAlign::centre;
  big.align_y = desktop::VAlign::middle;
  const Rect hit = bounds(readout->text, big, readout->rect);
  ASSERT_GT(hit.width, 0);

  // The words are given here instead of read from the objects, so each label is measured with its
  // text whether or not it is up now. "1202M" matches the 1202.7 passed to AddScore.
  const std::vector<std::pair<const char*, std::string>> labels = {
      {"BodyDetectiontext", "BODY"}, {"BodyDetectiontext", "HEAD"}, {"showDistance", "1202M"}};
  for (const auto& [name, words] : labels) {
    SceneObject* o = any(name);
    ASSERT_NE(o, nullptr) << name;
    const Text& t = *o->get_component<Text>();
    desktop::TextStyle style;
    style.size = t.font_size;
    style.align_x = desktop::horizontal_of(t.alignment);
    style.align_y = desktop::vertical_of(t.alignment);
    const Rect label = bounds(words, style, ui::screen_rect(*o));
    // Two boxes are apart when one lies wholly to one side of the other, and touching edges count
    // as apart. If the read-out ends at x = 680, a label starting at 680 passes, while one
    // starting at 679 must clear it vertically.
    const bool apart = label.x >= hit.x_max() || label.x_max() <= hit.x || label.y >= hit.y_max() ||
                       label.y_max() <= hit.y;
    EXPECT_TRUE(apart) << name << " \"" << words << "\" at " << label.x << "," << label.y
                       << " meets the read-out at " << hit.x << "," << hit.y << " " << hit.width
                       << "x" << hit.height;
  }
}

}  // namespace
}  // namespace hs::testing
