/*
 * Translates SDL events into calls on the engine's input queue and updates of its screen size.
 * Each event enters through feed, which maps keys and buttons to engine keys, drops those without
 * a mapping and hands window events on. Positions and motion are scaled from window coordinates to
 * drawable pixels, the same space the screen size is kept in. While the pointer is held, its
 * reported place is the middle of that screen, so the size set on a resize also decides where
 * presses land.
 */
#include "app/desktop/sdl_input.h"

#include "app/desktop/window.h"
#include "platform/core/screen.h"

namespace hs::desktop {
namespace {

Key mouse_key(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return Key::mouse_left;
    case SDL_BUTTON_RIGHT:
      return Key::mouse_right;
    case SDL_BUTTON_MIDDLE:
      return Key::mouse_middle;
    default:
      return Key::none;
  }
}

}  // namespace

Key key_from_sdl(SDL_Keycode key) {
  // The offset arithmetic needs Key's letters to be consecutive and in alphabetical order: SDLK_c
  // is two past SDLK_a, so it becomes Key::a + 2. The digits below rely on the same from num0.
  if (key >= SDLK_a && key <= SDLK_z) {
    return static_cast<Key>(static_cast<int>(Key::a) + (key - SDLK_a));
  }
  if (key >= SDLK_0 && key <= SDLK_9) {
    return static_cast<Key>(static_cast<int>(Key::num0) + (key - SDLK_0));
  }
  switch (key) {
    case SDLK_ESCAPE:
      return Key::escape;
    // Android's back button arrives as AC Back; the game treats it as escape.
    case SDLK_AC_BACK:
      return Key::escape;
    case SDLK_SPACE:
      return Key::space;
    case SDLK_RETURN:
      return Key::enter;
    case SDLK_KP_ENTER:
      return Key::enter;
    case SDLK_TAB:
      return Key::tab;
    case SDLK_BACKSPACE:
      return Key::backspace;
    case SDLK_LSHIFT:
      return Key::left_shift;
    case SDLK_RSHIFT:
      return Key::right_shift;
    case SDLK_LCTRL:
      return Key::left_ctrl;
    case SDLK_RCTRL:
      return Key::right_ctrl;
    case SDLK_LALT:
      return Key::left_alt;
    case SDLK_RALT:
      return Key::right_alt;
    case SDLK_UP:
      return Key::up;
    case SDLK_DOWN:
      return Key::down;
    case SDLK_LEFT:
      return Key::left;
    case SDLK_RIGHT:
      return Key::right;
    default:
      return Key::none;
  }
}

// Drawable pixels per window unit on each axis: a window 800 units wide with 1600 drawable pixels
// gives 2. The sizes are read afresh on every call, so a changed scale takes effect at the next
// event. Without a window, or with a zero size, the factor is 1, which also avoids dividing by
// zero.
Vec2 SdlInputBridge::pixel_scale() const {
  if (window_ == nullptr) return {1, 1};
  int w = 0, h = 0;
  SDL_GetWindowSize(window_->sdl_window(), &w, &h);
  const PixelSize pixels = window_->drawable_size();
  return {w > 0 ? static_cast<float>(pixels.width) / w : 1.0f,
          h > 0 ? static_cast<float>(pixels.height) / h : 1.0f};
}

Vec2 SdlInputBridge::to_pixels(int x, int y) const {
  const Vec2 scale = pixel_scale();
  return {x * scale.x, y * scale.y};
}

Vec2 SdlInputBridge::pointer_at(int x, int y) const {
  if (!pointer_held_) return to_pixels(x, y);
  const Screen& s = screen();
  return {s.width * 0.5f, s.height * 0.5f};
}

void SdlInputBridge::on_window_event(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      // The UI lays out in drawable pixels, the space the renderer draws in.
      const Vec2 size = to_pixels(event.data1, event.data2);
      // The casts drop any fraction: 801 units at a scale of 1.5 make 1201.5, stored as 1201.
      set_screen_size(static_cast<int>(size.x), static_cast<int>(size.y));
      break;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Keys released while another window has focus never reach us.
      input_.push_release_all();
      break;
    default:
      break;
  }
}

void SdlInputBridge::feed(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is not a new press.
      if (event.key.repeat == 0) {
        const Key key = key_from_sdl(event.key.keysym.sym);
        if (key != Key::none) input_.push_key(key, event.type == SDL_KEYDOWN);
      }
      break;
    case SDL_MOUSEMOTION: {
      const Vec2 scale = pixel_scale();
      if (motion_looks_) {
        // Relative motion is only scaled, never centred, so a held pointer still turns the view
        // although its reported position stays fixed.
        input_.push_mouse_move(event.motion.xrel * scale.x, event.motion.yrel * scale.y);
      }
      input_.push_pointer_move(pointer_at(event.motion.x, event.motion.y));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      const Key key = mouse_key(event.button.button);
      // The left button goes in as a pointer press with a position; the right and middle buttons
      // go in as plain keys without one.
      if (key == Key::mouse_left) {
        input_.push_pointer(pointer_at(event.button.x, event.button.y), down);
      } else if (key != Key::none) {
        input_.push_key(key, down);
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      float notches = event.wheel.preciseY;
      // Flipped scrolling reports the opposite sign, so it is undone here: -0.5 becomes 0.5.
      // Fractions of a notch are kept.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      input_.push_wheel(notches);
      break;
    }
    case SDL_WINDOWEVENT:
      on_window_event(event.window);
      break;
    default:
      break;
  }
}

}  // namespace hs::desktop
