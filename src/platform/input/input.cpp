/*
 * Turns queued device events into the key, pointer, mouse and wheel state that game code polls.
 * The push functions only append to a queue; on_input() runs the script actions that are due,
 * clears the last frame's edges and motion, then applies the queue in order. Two filters sit on
 * that path: a claim diverts a fresh pointer press and its release before they reach the key
 * state, and a cover marks keys as swallowed until they are let go. Named buttons and axes are
 * answered from the same key state.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <memory>

#include "platform/core/log.h"

namespace hs {
namespace {

// Indexed by the numeric value of Key, so the order must follow the enum; a swapped pair would
// make both name lookups answer wrongly.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "",           "a",         "b",          "c",           "d",
    "e",          "f",         "g",          "h",           "i",
    "j",          "k",         "l",          "m",           "n",
    "o",          "p",         "q",          "r",           "s",
    "t",          "u",         "v",          "w",           "x",
    "y",          "z",         "0",          "1",           "2",
    "3",          "4",         "5",          "6",           "7",
    "8",          "9",         "escape",     "space",       "enter",
    "tab",        "backspace", "left_shift", "right_shift", "left_ctrl",
    "right_ctrl", "left_alt",  "right_alt",  "up",          "down",
    "left",       "right",     "mouse_left", "mouse_right", "mouse_middle"};

constexpr Key kMouseKeys[] = {Key::mouse_left, Key::mouse_right, Key::mouse_middle};

}  // namespace

std::string_view key_name(Key key) {
  const int i = static_cast<int>(key);
  return i >= 0 && i < kKeyCount ? kKeyNames[i] : std::string_view{};
}

Key key_from_name(std::string_view name) {
  if (name.empty()) return Key::none;
  // The match is exact and case-sensitive. Slot 0 holds the empty name, which is answered above.
  for (int i = 1; i < kKeyCount; ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  return Key::none;
}

// InputScript ----------------------------------------------------------------------------
InputScript& InputScript::at(std::uint64_t frame, Action action) {
  actions_.emplace(frame, std::move(action));
  return *this;
}
InputScript& InputScript::key_down(std::uint64_t frame, Key key) {
  return at(frame, [key](Input& in) { in.push_key(key, true); });
}
InputScript& InputScript::key_up(std::uint64_t frame, Key key) {
  return at(frame, [key](Input& in) { in.push_key(key, false); });
}
InputScript& InputScript::tap_key(std::uint64_t frame, Key key, int hold_frames) {
  key_down(frame, key);
  // A hold of 3 from frame 10 releases on frame 13. Without the clamp, a hold of -1 would wrap in
  // the unsigned sum to frame 9 and release before the press.
  return key_up(frame + static_cast<std::uint64_t>(std::max(hold_frames, 0)), key);
}
InputScript& InputScript::mouse_move(std::uint64_t frame, float dx, float dy) {
  return at(frame, [dx, dy](Input& in) { in.push_mouse_move(dx, dy); });
}
InputScript& InputScript::wheel(std::uint64_t frame, float notches) {
  return at(frame, [notches](Input& in) { in.push_wheel(notches); });
}
InputScript& InputScript::pointer(std::uint64_t frame, Vec2 position, bool down) {
  return at(frame, [position, down](Input& in) { in.push_pointer(position, down); });
}
InputScript& InputScript::click(std::uint64_t frame, Vec2 position, int hold_frames) {
  pointer(frame, position, true);
  return pointer(frame + static_cast<std::uint64_t>(std::max(hold_frames, 0)), position, false);
}

void InputScript::run_due(std::uint64_t frame, Input& input) {
  // Actions may plan further actions, so take the due ones out before running them.
  std::vector<Action> due;
  // Comparing with <= also picks up actions planned for frames that have already gone by.
  while (!actions_.empty() && actions_.begin()->first <= frame) {
    due.push_back(std::move(actions_.begin()->second));
    actions_.erase(actions_.begin());
  }
  // An action that plans another for this same frame sees it run on the next call, because the due
  // list is already fixed.
  for (auto& a : due) a(input);
}

// Input ----------------------------------------------------------------------------------
Input::Input() {
  // The desktop defaults: mouse buttons plus the keyboard alternatives players expect.
  buttons_["Fire1"] = {Key::mouse_left, Key::left_ctrl};
  buttons_["Fire2"] = {Key::mouse_right, Key::left_alt};
  buttons_["Fire3"] = {Key::mouse_middle, Key::left_shift};
  buttons_["Jump"] = {Key::space};
  buttons_["Submit"] = {Key::enter, Key::space};
  buttons_["Cancel"] = {Key::escape};
}

void Input::push_key(Key key, bool down) {
  // Neither value names a key, and apply() uses the key as an array index without checking it.
  if (key == Key::none || key == Key::count_) return;
  // The left button is the pointer: the UI must see it with its place.
  if (key == Key::mouse_left) {
    // The trailing true sets at_current: the empty position is ignored and the press lands
    // wherever the pointer is when its turn in the queue comes.
    queue_.push_back({Event::pointer_press, Key::mouse_left, down, {}, true});
    return;
  }
  queue_.push_back({Event::key_change, key, down, {}});
}
void Input::push_mouse_move(float dx, float dy) {
  queue_.push_back({Event::mouse_motion, Key::none, false, {dx, dy}});
}
void Input::push_pointer(Vec2 position, bool down) {
  queue_.push_back({Event::pointer_press, Key::mouse_left, down, position});
}
void Input::push_pointer_move(Vec2 position) {
  queue_.push_back({Event::pointer_move, Key::none, false, position});
}
void Input::push_wheel(float notches) {
  queue_.push_back({Event::wheel_turn, Key::none, false, {notches, 0}});
}
void Input::push_release_all() {
  queue_.push_back({Event::release_all, Key::none, false, {}});
}

void Input::on_input(Engine& engine) {
  // Runs before the queue is applied, so input pushed by a script action counts in this very
  // frame.
  script_.run_due(engine.time().frame_count, *this);
  // Last frame's edges and motion end here; what is still held stays held.
  for (auto& k : keys_) k.pressed = k.released = false;
  mouse_delta_ = {};
  wheel_ = 0;
  pointer_events_.clear();
  claimed_events_.clear();
  // Keys released under a cover are the game's again from the next frame on.
  for (int i = 0; i < kKeyCount; ++i)
    if (!keys_[i].held) swallowed_[i] = false;
  // True only if the left button has been held since a covered frame; the loop above has already
  // dropped the mark for keys that are up.
  const bool pointer_swallowed = swallowed_[static_cast<int>(Key::mouse_left)];
  apply_queued();
  // Asked after the queue is applied, so the cover can read this frame's input before
  // apply_cover() empties it.
  if (cover_ && cover_(*this)) {
    apply_cover();
  } else if (pointer_swallowed) {
    end_swallow();
  }
}

void Input::apply_cover() {
  for (int i = 0; i < kKeyCount; ++i) {
    const KeyState& k = keys_[i];
    // Released keys are marked too, which keeps the release edge from the game. A key pressed
    // under a cover on frame 5 and let go on frame 8 stays swallowed through 8, even if the cover
    // left on 6, and is free on 9.
    if (k.held || k.pressed || k.released) swallowed_[i] = true;
  }
  mouse_delta_ = {};
  wheel_ = 0;
  pointer_events_.clear();
}

// The pointer went down under a cover that is gone now: its release belongs to that press,
// so the UI must not see it; a new press after it is the game's again.
void Input::end_swallow() {
  auto up = std::find_if(pointer_events_.begin(), pointer_events_.end(),
                         [](const PointerEvent& e) { return !e.down; });
  // Everything up to and including the first release goes: of up, down only the down remains. With
  // no release yet, the old press is still going on and nothing passes.
  if (up != pointer_events_.end())
    pointer_events_.erase(pointer_events_.begin(), up + 1);
  else
    pointer_events_.clear();
}

void Input::apply_queued() {
  std::vector<Event> events;
  // Emptying the queue first means that events pushed by the claim callback during the loop wait
  // for the next on_input().
  events.swap(queue_);
  for (const auto& e : events) apply(e);
}

void Input::apply(const Event& e) {
  switch (e.kind) {
    case Event::key_change:
    case Event::pointer_press: {
      if (e.kind == Event::pointer_press) {
        if (!e.at_current) pointer_ = e.value;
        // A claimed event leaves here before the key state changes, so the left button never reads
        // as pressed for it, though the pointer position has moved.
        if (take_claimed({pointer_, e.down})) break;
        pointer_events_.push_back({pointer_, e.down});
      }
      KeyState& k = keys_[static_cast<int>(e.key)];
      // Edges need a real change, so a repeated down on a held key is no new press. Down and up
      // within one frame leave both edges set and held false.
      if (e.down && !k.held) k.pressed = true;
      if (!e.down && k.held) k.released = true;
      k.held = e.down;
      break;
    }
    case Event::mouse_motion:
      if (claimed_held_) break;  // the drag of a claimed press
      mouse_delta_ = mouse_delta_ + e.value;
      break;
    case Event::pointer_move:
      pointer_ = e.value;
      break;
    case Event::wheel_turn:
      wheel_ += e.value.x;
      break;
    case Event::release_all:
      // A claimed press let go this way (focus lost) was no tap.
      claimed_held_ = false;
      // Only held keys get a release edge. The left button also queues a pointer release at the
      // last known position, so a press the UI has seen gets its end.
      for (int i = 1; i < kKeyCount; ++i) {
        KeyState& k = keys_[i];
        if (!k.held) continue;
        k.released = true;
        k.held = false;
        if (static_cast<Key>(i) == Key::mouse_left) pointer_events_.push_back({pointer_, false});
      }
      break;
  }
}

// Whether the pointer event belongs to a claimed press; only a fresh press can be claimed, so
// a press the game already holds stays the game's to its release.
bool Input::take_claimed(const PointerEvent& e) {
  // Once a press is claimed, the callback is not asked again until the release has gone the same
  // way.
  if (!claimed_held_) {
    const bool fresh = e.down && !keys_[static_cast<int>(Key::mouse_left)].held;
    if (!fresh || !claim_ || !claim_(e.position)) return false;
  }
  claimed_events_.push_back(e);
  claimed_held_ = e.down;
  return true;
}

// A key pressed and released within one frame still counts as held for that frame, so a
// quick tap is never lost to a "held" check.
bool Input::get_key(Key key) const {
  return state(key).held || state(key).pressed;
}
bool Input::get_key_down(Key key) const {
  return state(key).pressed;
}
bool Input::get_key_up(Key key) const {
  return state(key).released;
}
bool Input::any_key_down() const {
  for (int i = 0; i < kKeyCount; ++i)
    if (keys_[i].pressed && !swallowed_[i]) return true;
  return false;
}

const std::vector<Key>* Input::binding(std::string_view name) const {
  auto it = buttons_.find(name);
  if (it != buttons_.end()) return &it->second;
  // Each unknown name is logged once, or a button polled every frame would flood the log. Axes
  // share this list, so a name reported here stays silent there.
  if (std::find(reported_unknown_.begin(), reported_unknown_.end(), name) ==
      reported_unknown_.end()) {
    reported_unknown_.emplace_back(name);
    log_error("input: no button named \"" + std::string(name) + "\"");
  }
  return nullptr;
}

bool Input::get_button(std::string_view name) const {
  auto* keys = binding(name);
  return keys && std::any_of(keys->begin(), keys->end(), [this](Key k) { return get_key(k); });
}
bool Input::get_button_down(std::string_view name) const {
  auto* keys = binding(name);
  // Edges count per key: pressing left_ctrl while the mouse already holds Fire1 reports the button
  // down again.
  return keys && std::any_of(keys->begin(), keys->end(), [this](Key k) { return get_key_down(k); });
}
bool Input::get_button_up(std::string_view name) const {
  auto* keys = binding(name);
  // True when one bound key is let go, even if another still holds the button.
  return keys && std::any_of(keys->begin(), keys->end(), [this](Key k) { return get_key_up(k); });
}
void Input::bind_button(std::string name, std::vector<Key> keys) {
  // Replaces the whole key list, defaults included. An empty list makes a known button that is
  // never down and logs nothing.
  buttons_[std::move(name)] = std::move(keys);
}

float Input::key_axis(Key negative_a, Key negative_b, Key positive_a, Key positive_b) const {
  float v = 0;
  // Each side counts once: a with left gives -1, a with d gives 0.
  if (get_key(negative_a) || get_key(negative_b)) v -= 1;
  if (get_key(positive_a) || get_key(positive_b)) v += 1;
  return v;
}

// Keyboard axes jump between -1, 0 and 1 without easing; mouse axes carry this frame's motion
// alone and are not scaled by frame time.
float Input::get_axis(std::string_view name) const {
  if (name == "Mouse X") return mouse_delta_.x * mouse_sensitivity;
  // Windows count y downwards; the axis counts up as positive, as look code expects.
  if (name == "Mouse Y") return -mouse_delta_.y * mouse_sensitivity;
  if (name == "Mouse ScrollWheel") return wheel_ * wheel_sensitivity;
  if (name == "Horizontal") return key_axis(Key::a, Key::left, Key::d, Key::right);
  if (name == "Vertical") return key_axis(Key::s, Key::down, Key::w, Key::up);
  if (std::find(reported_unknown_.begin(), reported_unknown_.end(), name) ==
      reported_unknown_.end()) {
    reported_unknown_.emplace_back(name);
    log_error("input: no axis named \"" + std::string(name) + "\"");
  }
  return 0;
}

bool Input::get_mouse_button(int button) const {
  // The range check comes first because the number indexes kMouseKeys: 0 left, 1 right, 2 middle.
  return button >= 0 && button < 3 && get_key(kMouseKeys[button]);
}
bool Input::get_mouse_button_down(int button) const {
  return button >= 0 && button < 3 && get_key_down(kMouseKeys[button]);
}
bool Input::get_mouse_button_up(int button) const {
  return button >= 0 && button < 3 && get_key_up(kMouseKeys[button]);
}

Input& install_input(Engine& engine) {
  // Repeated calls return the same Input, so bindings and held keys are not split over two
  // systems.
  if (Input* existing = engine.system<Input>()) return *existing;
  return engine.add_system(std::make_unique<Input>());
}

Input& input() {
  // Installs on demand, so the first caller needs no setup beyond a current engine.
  return install_input(Engine::current());
}

}  // namespace hs
