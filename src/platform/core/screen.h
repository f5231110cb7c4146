#pragma once
// The window's size in pixels, set by the program (window resizes) or by tests. UI
// layout, the overlay and cameras read it. Headless runs keep the 1280 x 720 default.
namespace hs {

struct Screen {
  int width = 1280;
  int height = 720;
  bool full_screen = false;
};

const Screen& screen();
// Sizes below one pixel are taken as one, so nothing divides by zero.
void set_screen_size(int width, int height);
void set_full_screen(bool full_screen);

}  // namespace hs
