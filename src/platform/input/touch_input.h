#pragma once
// Touch input: the named axes and buttons ("Mouse X", "Mouse Y", "Mouse ScrollWheel",
// "Fire1", "Fire2", ...) over the engine's input, plus virtual values that on-screen touch
// zones feed for the frame (a drag in the aim zone is look motion, a press in the fire zone
// is "Fire1"). Game code reads input through here so mouse, keys and touch look alike.
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace hs {

class TouchInput final : public EngineSystem {
 public:
  // The engine's axis plus what touch zones added this frame.
  float get_axis(std::string_view name) const;
  bool get_button(std::string_view name) const;
  bool get_button_down(std::string_view name) const;
  bool get_button_up(std::string_view name) const;
  bool get_key_down(Key key) const { return engine_input().get_key_down(key); }
  bool get_key(Key key) const { return engine_input().get_key(key); }

  // Touch zones: motion, and buttons held by a finger. What the zones feed while a frame
  // runs is read in the next frame, by every reader alike: components run in creation order,
  // and a reader that runs before the zones (the first-person controller on the player's rig)
  // would otherwise never see it.
  void add_axis(const std::string& name, float value) { next_axes_[name] += value; }
  void set_button(const std::string& name, bool held);

  // The fed values become this frame's; virtual axes last one frame, and button edges are
  // worked out here.
  void on_input(Engine& engine) override;

 private:
  struct VirtualButton {
    bool held = false, was_held = false;
    bool next = false;  // as the zones last set it
  };
  Input& engine_input() const;
  std::unordered_map<std::string, float> axes_;
  std::unordered_map<std::string, float> next_axes_;
  std::unordered_map<std::string, VirtualButton> buttons_;
  Engine* engine_ = nullptr;
};

// Installs touch input (and the engine's input) once.
TouchInput& install_touch_input(Engine& engine);
// The current engine's touch input, installed on first use.
TouchInput& touch_input();

}  // namespace hs
