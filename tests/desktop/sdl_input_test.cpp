/*
 * Feeds hand-built SDL events through SdlInputBridge and checks what the game's Input then
 * reports. The feed helpers fill a zeroed event and pass it to the bridge; an engine frame follows
 * before keys, buttons and motion are read. The screen size is state outside Input, and the resize
 * test reads it without a frame.
 */
#include "app/desktop/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/run_state.h"
#include "platform/core/screen.h"

namespace {

using namespace hs;
using namespace hs::desktop;

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hs::reset_run_state();
    engine_ = std::make_unique<Engine>();
    input_ = &install_input(*engine_);
    bridge_ = std::make_unique<SdlInputBridge>(*input_, nullptr);
  }

  void feed_key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    bridge_->feed(e);
  }
  void feed_button(Uint32 type, Uint8 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    bridge_->feed(e);
  }
  void feed_window(Uint8 what, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    bridge_->feed(e);
  }
  void frame() { engine_->frame(1.0f / 60); }

  std::unique_ptr<Engine> engine_;
  Input* input_ = nullptr;
  // Declared last so it is destroyed first, before the engine whose Input it was built on.
  std::unique_ptr<SdlInputBridge> bridge_;
};

TEST_F(SdlInputTest, KeysMapAndAutoRepeatIsNotAPress) {
  EXPECT_EQ(key_from_sdl(SDLK_r), Key::r);
  EXPECT_EQ(key_from_sdl(SDLK_7), Key::num7);
  // The back key, which Android sends for its back button, acts as escape; a key without a mapping
  // gives none.
  EXPECT_EQ(key_from_sdl(SDLK_AC_BACK), Key::escape);
  EXPECT_EQ(key_from_sdl(SDLK_F5), Key::none);

  feed_key(SDL_KEYDOWN, SDLK_q);
  frame();
  EXPECT_TRUE(input_->get_key_down(Key::q));
  // Only the repeat flag differs from the first press: the key stays held but does not count as
  // pressed again.
  feed_key(SDL_KEYDOWN, SDLK_q, 1);
  frame();
  EXPECT_FALSE(input_->get_key_down(Key::q));
  EXPECT_TRUE(input_->get_key(Key::q));
  feed_key(SDL_KEYUP, SDLK_q);
  frame();
  EXPECT_TRUE(input_->get_key_up(Key::q));
}

TEST_F(SdlInputTest, MouseAimsPointsScrollsAndFocusLossReleases) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 300;
  motion.motion.y = 200;
  motion.motion.xrel = 12;
  motion.motion.yrel = -4;
  bridge_->feed(motion);
  feed_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 310, 205);
  feed_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 310, 205);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 2;
  // A flipped wheel reports the opposite sign, so 2 has to arrive as -2.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  bridge_->feed(wheel);
  frame();
  EXPECT_EQ(input_->mouse_delta(), Vec2(12, -4));
  EXPECT_EQ(input_->pointer_position(), Vec2(310, 205));
  // Two buttons went down but only the left one makes a pointer event; the right shows up as mouse
  // button 1.
  ASSERT_EQ(input_->pointer_events().size(), 1u);
  EXPECT_TRUE(input_->pointer_events()[0].down);
  EXPECT_TRUE(input_->get_mouse_button_down(1));
  EXPECT_FLOAT_EQ(input_->wheel_delta(), -2);

  // No button-up events are fed. A button let go while another window has focus might never be
  // reported here, so losing focus must release both.
  feed_window(SDL_WINDOWEVENT_FOCUS_LOST);
  frame();
  EXPECT_FALSE(input_->get_mouse_button(0));
  EXPECT_FALSE(input_->get_mouse_button(1));
}

TEST_F(SdlInputTest, AHeldPointerPressesAtTheCrosshairAndAFreedOneDoesNotLook) {
  set_screen_size(1280, 720);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 1230;  // where the invisible pointer drifted: over the pause button
  motion.motion.y = 110;
  motion.motion.xrel = 7;
  bridge_->set_pointer_held(true);
  bridge_->feed(motion);
  feed_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1230, 110);
  frame();
  EXPECT_EQ(input_->mouse_delta(), Vec2(7, 0));
  ASSERT_EQ(input_->pointer_events().size(), 1u);
  // The press is moved to the middle of the 1280 by 720 screen, while the relative motion still
  // comes through.
  EXPECT_EQ(input_->pointer_events()[0].position, Vec2(640, 360));

  // The same motion again: its real position now counts, but its movement of 7 is dropped because
  // looking is switched off.
  bridge_->set_pointer_held(false);
  bridge_->set_motion_looks(false);
  bridge_->feed(motion);
  frame();
  EXPECT_EQ(input_->mouse_delta(), Vec2(0, 0));
  EXPECT_EQ(input_->pointer_position(), Vec2(1230, 110));
}

TEST_F(SdlInputTest, ResizesReachTheScreenSize) {
  feed_window(SDL_WINDOWEVENT_SIZE_CHANGED, 1920, 1080);
  EXPECT_EQ(screen().width, 1920);
  EXPECT_EQ(screen().height, 1080);
}

}  // namespace
