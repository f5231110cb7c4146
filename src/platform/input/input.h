#pragma once
// Keyboard, mouse and pointer input, read by game code once per frame.
//
// Sections: Key · PointerEvent · InputScript · Input · shorthands
//
// A device layer (the SDL window, or a script in tests and autoplay) pushes events at any
// time; they are queued and become this frame's state in frame step 2, so every
// component sees the same keys, buttons and axes for the whole frame:
//   get_key_down / get_button_down   pressed during this frame
//   get_key / get_button             held (also true in a frame that only tapped it)
//   get_key_up / get_button_up       released during this frame
//   get_axis                         named axes; mouse axes are this frame's motion only
//
// Pointer positions are window pixels with the origin at the top left, y down, the same
// space as UI screen rects and the overlay.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace hs {

// clang-format off
enum class Key : std::uint8_t {
  none,
  a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
  num0, num1, num2, num3, num4, num5, num6, num7, num8, num9,
  escape, space, enter, tab, backspace,
  left_shift, right_shift, left_ctrl, right_ctrl, left_alt, right_alt,
  up, down, left, right,
  // Mouse buttons are keys too, so named buttons can bind them.
  mouse_left, mouse_right, mouse_middle,
  count_
};
// clang-format on
constexpr int kKeyCount = static_cast<int>(Key::count_);

// The name a key goes by in logs and scripts ("r", "escape", "mouse_left"); empty for none.
std::string_view key_name(Key key);
// The key with that name, or Key::none.
Key key_from_name(std::string_view name);

// One press or release of the pointer (the left mouse button or a touch) with its place.
struct PointerEvent {
  Vec2 position;
  bool down = false;  // true: pressed here, false: released here
};

// ---------------------------------------------------------------------------------------
// Input planned by frame number (the engine's frame_count of the frame that must see it).
// Tests and the autoplay use it instead of a device.
class InputScript {
 public:
  using Action = std::function<void(class Input&)>;

  InputScript& at(std::uint64_t frame, Action action);
  InputScript& key_down(std::uint64_t frame, Key key);
  InputScript& key_up(std::uint64_t frame, Key key);
  // Down at `frame`, up at `frame + hold_frames`.
  InputScript& tap_key(std::uint64_t frame, Key key, int hold_frames = 1);
  InputScript& mouse_move(std::uint64_t frame, float dx, float dy);
  InputScript& wheel(std::uint64_t frame, float notches);
  InputScript& pointer(std::uint64_t frame, Vec2 position, bool down);
  // Press at `frame`, release at the same place `hold_frames` later.
  InputScript& click(std::uint64_t frame, Vec2 position, int hold_frames = 1);

  bool empty() const { return actions_.empty(); }
  void clear() { actions_.clear(); }
  // Runs the actions planned for `frame` (and any left over from earlier frames).
  void run_due(std::uint64_t frame, Input& input);

 private:
  std::multimap<std::uint64_t, Action> actions_;
};

// ---------------------------------------------------------------------------------------
class Input final : public EngineSystem {
 public:
  Input();

  // Device side: queue events; they take effect at the next frame's input step.
  // Key::mouse_left is the pointer: it is pressed where the pointer already is.
  void push_key(Key key, bool down);
  void push_mouse_move(float dx, float dy);  // pixels, y down as the window reports it
  void push_pointer(Vec2 position, bool down);
  void push_pointer(float x, float y, bool down) { push_pointer({x, y}, down); }
  void push_pointer_move(Vec2 position);
  void push_wheel(float notches);  // positive: away from the user
  // Forgets everything held, e.g. when the window loses focus, so no key sticks down.
  void push_release_all();

  InputScript& script() { return script_; }

  // Something drawn over the whole game (a full-screen ad) takes the frame's input before
  // any game code reads it: `cover` runs at the end of every input step with the frame's
  // input and returns true when it took the frame. The game then sees a quiet frame (no
  // presses, releases, motion, wheel or pointer events), and keys held under the cover read
  // as up until they are released, so the tap that closed the cover does not also fire the
  // rifle or click a button beneath. One cover at a time; an empty function removes it.
  using Cover = std::function<bool(const Input&)>;
  void set_cover(Cover cover) { cover_ = std::move(cover); }

  // Something drawn over part of the game (a banner ad) owns the presses that start on it:
  // `claim` is asked where each new press of the pointer lands. A press it claims is the
  // claimer's to the end: the press, the mouse motion while it is held (its drag) and its
  // release never reach the game (no pointer event, no mouse button, no motion) and are
  // listed in claimed_pointer_events() instead, for the cover to read. Presses it leaves
  // alone, and everything else of the frame, reach the game as ever. One claim at a time;
  // an empty function removes it.
  using PointerClaim = std::function<bool(Vec2 position)>;
  void set_pointer_claim(PointerClaim claim) { claim_ = std::move(claim); }
  // This frame's presses and releases of claimed presses, in order.
  const std::vector<PointerEvent>& claimed_pointer_events() const { return claimed_events_; }
  // A claimed press is being held.
  bool pointer_claimed() const { return claimed_held_; }

  // Game side ---------------------------------------------------------------------------
  bool get_key(Key key) const;
  bool get_key_down(Key key) const;
  bool get_key_up(Key key) const;
  bool any_key_down() const;

  // Named buttons: "Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel". An unknown name
  // reads as not pressed and is reported once.
  bool get_button(std::string_view name) const;
  bool get_button_down(std::string_view name) const;
  bool get_button_up(std::string_view name) const;
  void bind_button(std::string name, std::vector<Key> keys);

  // Named axes: "Mouse X", "Mouse Y" (this frame's mouse motion, right and up positive),
  // "Mouse ScrollWheel" (this frame's wheel), "Horizontal" and "Vertical" (keys, -1..1).
  float get_axis(std::string_view name) const;
  float get_axis_raw(std::string_view name) const { return get_axis(name); }
  // Axis units per pixel of mouse motion and per wheel notch.
  float mouse_sensitivity = 0.1f;
  float wheel_sensitivity = 0.1f;

  // 0 left, 1 right, 2 middle.
  bool get_mouse_button(int button) const;
  bool get_mouse_button_down(int button) const;
  bool get_mouse_button_up(int button) const;

  Vec2 pointer_position() const { return pointer_; }
  Vec2 mouse_delta() const { return mouse_delta_; }
  float wheel_delta() const { return wheel_; }
  // The pointer's presses and releases of this frame, in order (the UI reads them).
  const std::vector<PointerEvent>& pointer_events() const { return pointer_events_; }

  // Frame step 2.
  void on_input(Engine& engine) override;
  // Applies queued events at once (a program's start-up, tests that skip the frame loop).
  void apply_queued();

 private:
  struct Event {
    enum Kind {
      key_change,
      mouse_motion,
      wheel_turn,
      pointer_press,
      pointer_move,
      release_all
    } kind;
    Key key = Key::none;
    bool down = false;
    Vec2 value;
    bool at_current = false;  // a pointer event at wherever the pointer already is
  };
  struct KeyState {
    bool held = false;
    bool pressed = false;
    bool released = false;
  };
  const KeyState& state(Key key) const {
    static const KeyState kUp;
    const int i = static_cast<int>(key);
    return swallowed_[i] ? kUp : keys_[i];
  }
  void apply_cover();
  void end_swallow();
  const std::vector<Key>* binding(std::string_view name) const;
  void apply(const Event& e);
  bool take_claimed(const PointerEvent& e);
  float key_axis(Key negative_a, Key negative_b, Key positive_a, Key positive_b) const;

  std::vector<Event> queue_;
  std::array<KeyState, kKeyCount> keys_{};
  std::map<std::string, std::vector<Key>, std::less<>> buttons_;
  mutable std::vector<std::string> reported_unknown_;
  Vec2 pointer_;
  Vec2 mouse_delta_;
  float wheel_ = 0;
  std::vector<PointerEvent> pointer_events_;
  InputScript script_;
  Cover cover_;
  PointerClaim claim_;
  bool claimed_held_ = false;
  std::vector<PointerEvent> claimed_events_;
  std::array<bool, kKeyCount> swallowed_{};  // held under a cover, hidden until released
};

// Registers the input system with `engine` (once; later calls return the same one).
Input& install_input(Engine& engine);
// The current engine's input, installed on first use.
Input& input();

}  // namespace hs
