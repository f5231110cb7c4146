#pragma once
// What the built-in player can see and do, and nothing more: controls and texts on the
// screen, the view through the active camera, and a mouse, a keyboard and a pointer whose
// every event goes through the engine's input queue (and onto the tape when recording).
#include <cstdint>
#include <optional>
#include <string>

#include "app/autoplay/input_tape.h"
#include "platform/render/draw_types.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace hs::autoplay {

// The screen as a person reads it. Controls are known by their names, as a person knows
// them by their look.
class Eyes {
 public:
  explicit Eyes(Engine& engine) : engine_(engine) {}
  // The on-screen rect of a control that takes presses, if one of that name is shown.
  std::optional<Rect> control(const std::string& name) const;
  // A control of that name is shown (pressable or not).
  bool sees(const std::string& name) const;
  // The text a label of that name shows; empty when it is not shown.
  std::string text(const std::string& name) const;
  // The middle of the window, where the crosshair sits.
  Vec2 screen_centre() const;
  Engine& engine() const { return engine_; }

 private:
  Engine& engine_;
};

// Digits of a shown amount ("$ 25,000" → 25000); nullopt when there are none.
std::optional<long> amount_in(const std::string& text);

class Hands {
 public:
  // `frame` is the run loop's frame number; events pushed now are seen by that frame.
  Hands(Input& input, InputTape* recording, bool touch_screen)
      : input_(input), tape_(recording), touch_(touch_screen) {}
  void set_frame(std::uint64_t frame) { frame_ = frame; }

  // A tap in the middle of a rect: press and release in the same frame.
  void tap(const Rect& r);
  // The rifle's fire and zoom: the mouse buttons at a desk; on a phone a tap on the
  // screen's fire area (the lower right) or zoom area (above it).
  void fire(bool down);
  void zoom();
  void point_at(Vec2 screen);
  void move_mouse(float dx, float dy);
  void key(Key key, bool down);
  void wheel(float notches);

 private:
  void send(TapeEvent e);
  Input& input_;
  InputTape* tape_;
  bool touch_;
  std::uint64_t frame_ = 0;
};

}  // namespace hs::autoplay
