// When the window holds the pointer: the decision table, what the gameplay scene reports,
// and the escape latch with its re-capturing click.
#include "app/desktop/pointer_capture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/common/game_setup.h"
#include "desktop/run_options.h"
#include "desktop/window_fixture.h"
#include "missions/gameplay_fixture.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "support/temp_dir.h"

namespace {

using hs::desktop::PlayState;
using hs::desktop::PointerCapture;
using hs::desktop::pointer_captured;

// The baseline that each table row starts from: the hunt scene with the other fields at their
// defaults. The first row expects capture from it unchanged, so window_focused has to default to
// true, and the touch, panel, ad and freed flags to false.
PlayState aiming() {
  PlayState s;
  s.gameplay_scene = true;
  return s;
}

TEST(PointerCaptureDecision, OnlyAnUncoveredHuntWithAMouseHoldsThePointer) {
  struct Row {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing; a lambda with
    // a capture would not convert to it.
    void (*change)(PlayState&);
    bool captured;
  };
  const Row rows[] = {
      {"aiming in the hunt", [](PlayState&) {}, true},
      {"menus", [](PlayState& s) { s.gameplay_scene = false; }, false},
      {"a phone's touch zones", [](PlayState& s) { s.touch_controls = true; }, false},
      {"a panel (briefing, pause, outcome)", [](PlayState& s) { s.panel_shown = true; }, false},
      {"a full-screen ad", [](PlayState& s) { s.ad_shown = true; }, false},
      {"another window has focus", [](PlayState& s) { s.window_focused = false; }, false},
      {"freed with escape", [](PlayState& s) { s.freed_by_player = true; }, false},
  };
  for (const Row& row : rows) {
    PlayState s = aiming();
    row.change(s);
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it. As a row
    // changes at most one field, its text names the condition that failed.
    EXPECT_EQ(pointer_captured(s), row.captured) << row.what;
  }
}

// The event is zeroed first, so fields not set here, such as the repeat flag, read as 0.
SDL_Event key_down(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  return e;
}
// The event's own position stays at 0,0. Where the press lands is given separately: as the flag
// passed to take, or as the point passed to event_on_ui.
SDL_Event button(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  return e;
}

class PointerCaptureTest : public hs_test::GameplayTest {
 protected:
  // Reads the state afresh on each call, so an expectation placed after a HUD call sees that
  // call's effect.
  PlayState state() { return hs::desktop::read_play_state(*engine); }
};

TEST_F(PointerCaptureTest, TheHuntReportsItsPanels) {
  load(5, 2);
  EXPECT_TRUE(state().gameplay_scene);
  EXPECT_TRUE(state().panel_shown) << "the briefing";
  hud().OnObjectiveOk();
  step();
  EXPECT_FALSE(state().panel_shown);
  EXPECT_FALSE(state().ad_shown);
  hud().OnTapPause();
  EXPECT_TRUE(state().panel_shown) << "paused";
  // Resumed before failing the level, so that the panel reported next is the outcome's and not the
  // pause panel left open.
  hud().OnTapResume();
  hud().Level_Failed();
  EXPECT_TRUE(state().panel_shown) << "failed";
}

TEST_F(PointerCaptureTest, MenusLeaveThePointerFree) {
  engine->load_scene_now(scenes::kMainMenuName);
  step();
  EXPECT_FALSE(pointer_captured(state()));
}

TEST_F(PointerCaptureTest, EscapeFreesAClickOnTheViewTakesItBackWithoutFiring) {
  load(5, 2);
  // With no window there is no SDL state to look at, so the tests of this fixture ask captured()
  // instead.
  PointerCapture capture(nullptr);
  capture.update(*engine);
  EXPECT_FALSE(capture.captured()) << "briefing";
  hud().OnObjectiveOk();
  step();
  capture.update(*engine);
  EXPECT_TRUE(capture.captured());

  // Not taking the event only means it is passed on: escape still frees the pointer, as the checks
  // after the update show.
  EXPECT_FALSE(capture.take(key_down(SDLK_ESCAPE), false)) << "the game sees escape too";
  capture.update(*engine);
  EXPECT_FALSE(capture.captured());
  EXPECT_TRUE(capture.freed_for_player());

  // A press on a HUD control (pause) belongs to the control.
  EXPECT_FALSE(capture.take(button(SDL_MOUSEBUTTONDOWN), true));
  // Both halves of the click are passed on, so the control gets a complete press and release.
  EXPECT_FALSE(capture.take(button(SDL_MOUSEBUTTONUP), true));
  capture.update(*engine);
  EXPECT_FALSE(capture.captured());

  // A press on the view is used up taking the pointer back, release included.
  EXPECT_TRUE(capture.take(button(SDL_MOUSEBUTTONDOWN), false));
  // Taking the press but not the release would hand the game a release whose press it never saw.
  EXPECT_TRUE(capture.take(button(SDL_MOUSEBUTTONUP), false));
  capture.update(*engine);
  EXPECT_TRUE(capture.captured());
  // The same event that was taken above is now passed on, because the pointer is already held.
  EXPECT_FALSE(capture.take(button(SDL_MOUSEBUTTONDOWN), false)) << "now it fires";
}

// After escape a player moves to pause and clicks at once: the click is decided where it
// lands, before any frame has seen the pointer over the button.
TEST_F(PointerCaptureTest, AClickRightAfterAMoveOntoPauseIsThePauseButtons) {
  load(5, 2);
  hud().OnObjectiveOk();
  step();
  PointerCapture capture(nullptr);
  capture.update(*engine);
  capture.take(key_down(SDLK_ESCAPE), false);
  capture.update(*engine);
  ASSERT_TRUE(capture.freed_for_player());
  // Without this precondition the test would prove nothing: an answer left by an earlier frame
  // could pass for one worked out from the click's own position.
  ASSERT_FALSE(hs::ui::pointer_on_ui()) << "no frame has seen the pointer on pause yet";
  // Taken from the button's current rectangle, so the test keeps working when the layout moves it.
  const hs::Vec2 pause = hs::ui::screen_rect(*engine->find("PauseButton")).center();
  const hs::Vec2 view{640, 360};
  EXPECT_TRUE(hs::desktop::event_on_ui(button(SDL_MOUSEBUTTONDOWN), pause));
  EXPECT_FALSE(hs::desktop::event_on_ui(button(SDL_MOUSEBUTTONDOWN), view));
  EXPECT_FALSE(capture.take(button(SDL_MOUSEBUTTONDOWN),
                            hs::desktop::event_on_ui(button(SDL_MOUSEBUTTONDOWN), pause)))
      << "the press is left to the pause button";
  EXPECT_TRUE(capture.freed_for_player());
}

TEST_F(PointerCaptureTest, APanelForgetsEscapeSoClosingItAimsAgain) {
  load(5, 2);
  hud().OnObjectiveOk();
  step();
  PointerCapture capture(nullptr);
  capture.update(*engine);
  capture.take(key_down(SDLK_ESCAPE), false);
  capture.update(*engine);
  hud().OnTapPause();
  // The capture learns of the panel only through update. This call, made while the pause panel is
  // open, drops the latch; resuming then captures again without a click.
  capture.update(*engine);
  EXPECT_FALSE(capture.captured());
  EXPECT_FALSE(capture.freed_for_player());
  hud().OnTapResume();
  capture.update(*engine);
  EXPECT_TRUE(capture.captured());
}

}  // namespace

// The same decision reaching a real window's SDL state.
namespace hs::testing {
namespace {

class WindowPointerCaptureTest : public WindowTest {};

TEST_F(WindowPointerCaptureTest, AimingHoldsTheWindowsPointerAndPauseGivesItBack) {
  // Declared before the engine, so it is destroyed after it, and the directory with the run's
  // saved data outlives its user.
  hs_test::TempDir dir;
  app::Options options = headless_run(dir.path(), scenes::kGameplayName);
  options.mission = 5;
  ASSERT_EQ(app::prepare_run(options), "");
  std::unique_ptr<Engine> engine = app::create_game_engine(options);
  ASSERT_TRUE(app::load_first_scene(*engine, options));
  engine->frame(1.0f / 60);
  GamePlay_UI_Handler_Tarn* hud = GamePlay_UI_Handler_Tarn::instance.get().get();
  ASSERT_NE(hud, nullptr);

  desktop::PointerCapture capture(window_->sdl_window());
  capture.update(*engine);
  EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE) << "briefing";
  hud->OnObjectiveOk();
  capture.update(*engine);
  EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE);
  hud->OnTapPause();
  capture.update(*engine);
  EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
  engine->shutdown();
  // The shared preferences and the data directory belong to the whole process, so they are reset
  // here, while the temporary directory still exists, to keep later tests from inheriting it.
  hs::Prefs::close_shared();
  hs::set_data_dir({});
}

}  // namespace
}  // namespace hs::testing
