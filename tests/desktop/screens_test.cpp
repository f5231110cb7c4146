// The game's own screens, drawn off screen by real runs: start-up, main menu, mission list,
// gun shop, and a mission in each environment with its fog, the HUD's kill counter and the
// scope seen through the zoom a player presses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/desktop/offscreen_game.h"
#include "desktop/offscreen_fixture.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "platform/core/run_state.h"
#include "platform/input/input.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "scenes/scenes.h"
#include "support/temp_dir.h"

namespace hs::testing {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb at(const Picture& p, int x, int y) {
  const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
  return {px[0], px[1], px[2]};
}
bool near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}
// Share of a grid of samples over `r` that differ clearly from the region's first pixel:
// 0 for a blank (one-colour) region.
float varied_share(const Picture& p, Rect r) {
  const Rgb first = at(p, static_cast<int>(r.x), static_cast<int>(r.y));
  int samples = 0, different = 0;
  for (float y = r.y; y < r.y_max() && y < p.height; y += 3) {
    for (float x = r.x; x < r.x_max() && x < p.width; x += 3) {
      ++samples;
      if (!near(at(p, static_cast<int>(x), static_cast<int>(y)), first, 12)) ++different;
    }
  }
  return samples > 0 ? static_cast<float>(different) / samples : 0;
}
constexpr Rect kWholeScreen{0, 0, 1280, 720};

class ScreensTest : public OffscreenGameTest {
 protected:
  // Taps a shown control where a player would and lets the screen settle.
  void tap(const std::string& name) {
    SceneObject* o = game_->engine().find(name);
    ASSERT_NE(o, nullptr) << name << " is not on screen";
    const Selectable* control = o->get_component<Selectable>();
    ASSERT_NE(control, nullptr) << name << " is not a control";
    ui::click(*control);
    game_->frames(3);
  }
};

TEST_F(ScreensTest, StartUpScreenIsDrawn) {
  start(run());
  game_->frames(5);
  EXPECT_EQ(game_->engine().active_scene_name(), scenes::kStartupName);
  EXPECT_GT(varied_share(game_->picture(), kWholeScreen), 0.02f);
}

TEST_F(ScreensTest, MainMenuMissionListAndGunShopAreDrawn) {
  start(run(scenes::kMainMenuName));
  game_->frames(5);
  ASSERT_NE(game_->engine().find("Playbtn"), nullptr);
  const Picture menu = game_->picture();
  EXPECT_GT(varied_share(menu, kWholeScreen), 0.02f) << "main menu";

  tap("Playbtn");
  ASSERT_NE(game_->engine().find("Level1"), nullptr);
  const Picture missions = game_->picture();
  EXPECT_GT(varied_share(missions, kWholeScreen), 0.02f) << "mission list";
  EXPECT_NE(missions.rgba, menu.rgba);

  tap("Level1");
  tap("SelectBtn");
  tap("Desert");
  ASSERT_NE(game_->engine().find("GunSelectionPanel"), nullptr);
  const Picture shop = game_->picture();
  EXPECT_GT(varied_share(shop, kWholeScreen), 0.02f) << "gun shop";
  EXPECT_NE(shop.rgba, missions.rgba);
}

struct Environment {
  const char* name;
  int mode;
  Rgb fog;
};

class MissionScreenTest : public ScreensTest, public ::testing::WithParamInterface<Environment> {};

// Mission 5's spawn looks over open ground: beyond a few hundred metres the terrain below the
// skyline is all fog, while the sky above it and the near ground keep their own colours. So
// the fog is looked for in the band just under the horizon, not in the far corners.
TEST_P(MissionScreenTest, MissionIsDrawnInItsFogWithCounterAndScope) {
  const Environment env = GetParam();
  app::Options options = run(scenes::kGameplayName);
  options.mission = 5;
  options.environment = env.mode;
  options.confirm_briefing = true;
  start(options);
  game_->frames(30);
  const Picture view = game_->picture();
  EXPECT_GT(varied_share(view, kWholeScreen), 0.05f);

  int samples = 0, fogged = 0;
  for (int y = 366; y < 420; y += 2) {
    for (int x = 0; x < 1100; x += 8) {  // left of the zoom slider
      ++samples;
      if (near(at(view, x, y), env.fog, 6)) ++fogged;
    }
  }
  EXPECT_GT(fogged, samples / 4) << "fogged " << fogged << " of " << samples;

  const GamePlay_UI_Handler_Tarn* hud = GamePlay_UI_Handler_Tarn::instance.get().get();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(hud->HuntedAnimal);
  EXPECT_EQ(hud->HuntedAnimal->text, "0/6");
  EXPECT_GT(varied_share(view, ui::screen_rect(*hud->HuntedAnimal)), 0.02f) << "kill counter";

  // The scope comes up as a player brings it up: a tap high on the zoom slider.
  SceneObject* slider = game_->engine().find("ZoomSlider");
  ASSERT_NE(slider, nullptr);
  const Rect track = ui::screen_rect(*slider);
  const Vec2 high{track.center().x, track.y + track.height * 0.2f};
  Input& in = install_input(game_->engine());
  in.push_pointer(high, true);
  game_->frame();
  in.push_pointer(high, false);
  game_->frames(3);
  const Picture scope = game_->picture();
  // The ring blacks out the corners and the sides around the round lens.
  for (const auto& [x, y] : {std::pair{20, 200}, {1260, 700}, {200, 360}, {1080, 360}}) {
    const Rgb c = at(scope, x, y);
    EXPECT_LT(c.r + c.g + c.b, 60) << x << "," << y;
  }
  // The lens, beside the reticle's lines, still shows the world.
  EXPECT_FALSE(near(at(scope, 560, 300), {0, 0, 0}, 30));
}

INSTANTIATE_TEST_SUITE_P(Environments, MissionScreenTest,
                         ::testing::Values(Environment{"Snow", 0, {152, 152, 152}},
                                           Environment{"Forest", 1, {131, 166, 81}},
                                           Environment{"Desert", 2, {198, 164, 89}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hs::testing
