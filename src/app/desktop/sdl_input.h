#pragma once
// Turns SDL window events into the engine's input queue and screen size: keys, mouse
// motion (aiming), the left button as the pointer (menus; touches arrive as the same mouse
// events), the wheel (scope zoom), focus loss and window resizes.
#include <SDL.h>

#include "platform/input/input.h"

namespace hs::desktop {

class Window;

// Key::none for keys the game does not use.
Key key_from_sdl(SDL_Keycode key);

class SdlInputBridge {
 public:
  // `window` (optional) converts window coordinates to drawable pixels on high-DPI screens.
  SdlInputBridge(Input& input, const Window* window) : input_(input), window_(window) {}

  void feed(const SDL_Event& event);

  // While the window holds the pointer it is hidden and its place means nothing: presses
  // land at the middle of the window, under the crosshair.
  void set_pointer_held(bool held) { pointer_held_ = held; }
  // Mouse motion turns the view; off while the player has freed the pointer mid-hunt to
  // reach a HUD control, so moving to it does not swing the rifle.
  void set_motion_looks(bool looks) { motion_looks_ = looks; }
  // Window coordinates to drawable pixels.
  Vec2 to_pixels(int x, int y) const;

 private:
  Vec2 pixel_scale() const;
  Vec2 pointer_at(int x, int y) const;
  void on_window_event(const SDL_WindowEvent& event);

  Input& input_;
  const Window* window_;
  bool pointer_held_ = false;
  bool motion_looks_ = true;
};

}  // namespace hs::desktop
