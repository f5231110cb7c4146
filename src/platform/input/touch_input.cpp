/*
 * Merges touch values into the engine's named input: an axis reads as the sum of both sources, a
 * button as held when either holds it. Zones write to pending fields, and on_input moves these
 * into the fields the getters read, so a virtual value stays the same between two input steps.
 */
#include "platform/input/touch_input.h"

#include <utility>

namespace hs {

Input& TouchInput::engine_input() const {
  return install_input(engine_ ? *engine_ : Engine::current());
}

float TouchInput::get_axis(std::string_view name) const {
  float v = engine_input().get_axis(name);
  auto it = axes_.find(std::string(name));
  return it == axes_.end() ? v : v + it->second;
}

bool TouchInput::get_button(std::string_view name) const {
  auto it = buttons_.find(std::string(name));
  return engine_input().get_button(name) || (it != buttons_.end() && it->second.held);
}

bool TouchInput::get_button_down(std::string_view name) const {
  auto it = buttons_.find(std::string(name));
  bool touch = it != buttons_.end() && it->second.held && !it->second.was_held;
  return engine_input().get_button_down(name) || touch;
}

bool TouchInput::get_button_up(std::string_view name) const {
  auto it = buttons_.find(std::string(name));
  bool touch = it != buttons_.end() && !it->second.held && it->second.was_held;
  return engine_input().get_button_up(name) || touch;
}

void TouchInput::set_button(const std::string& name, bool held) {
  buttons_[name].next = held;
}

void TouchInput::on_input(Engine& engine) {
  engine_ = &engine;
  // The exchange leaves next_axes_ empty, so an axis that no zone feeds again drops back to zero.
  axes_ = std::exchange(next_axes_, {});
  for (auto& [name, b] : buttons_) {
    // The old held must be saved before next replaces it, or no edge would show.
    b.was_held = b.held;
    b.held = b.next;
  }
}

TouchInput& install_touch_input(Engine& engine) {
  install_input(engine);
  if (auto* t = engine.system<TouchInput>()) return *t;
  return engine.add_system(std::make_unique<TouchInput>());
}

TouchInput& touch_input() {
  return install_touch_input(Engine::current());
}

}  // namespace hs
