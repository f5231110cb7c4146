/*
 * Answers the built-in player's questions about the screen by name lookup and turns its actions
 * into input events. Eyes stores no findings, so each answer reflects the scene at the moment of
 * the call. Hands sends every action through send, which stamps the current frame, queues the
 * event and adds it to the tape if there is one; set_frame must therefore run before the frame's
 * first action.
 */
#include "app/autoplay/senses.h"

#include <cctype>

#include "platform/core/screen.h"
#include "platform/ui/ui.h"

namespace hs::autoplay {

std::optional<Rect> Eyes::control(const std::string& name) const {
  SceneObject* o = engine_.find(name);
  if (!o) return std::nullopt;
  const Selectable* s = o->get_component<Selectable>();
  if (!s || !s->accepts_pointer()) return std::nullopt;
  const Rect r = ui::screen_rect(*o);
  // A control without area has no middle to tap, so it counts as not on screen.
  if (r.width <= 0 || r.height <= 0) return std::nullopt;
  return r;
}

bool Eyes::sees(const std::string& name) const { return engine_.find(name) != nullptr; }

std::string Eyes::text(const std::string& name) const {
  SceneObject* o = engine_.find(name);
  const Text* t = o ? o->get_component<Text>() : nullptr;
  return t ? t->text : std::string();
}

Vec2 Eyes::screen_centre() const {
  UiSystem* ui = engine_.system<UiSystem>();
  if (!ui) return {640, 360};
  return {ui->overlay().screen_width() * 0.5f, ui->overlay().screen_height() * 0.5f};
}

std::optional<long> amount_in(const std::string& text) {
  long value = 0;
  bool any = false;
  for (char c : text) {
    // Other characters are skipped and do not end the number, so "3/10" reads as 310.
    if (!std::isdigit(static_cast<unsigned char>(c))) continue;
    // Tested before the next digit goes in: 100000000 may still grow to 1000000009, which fits a
    // 32-bit long, while 100000001 followed by a digit is refused.
    if (value > 100000000L) return std::nullopt;  // not an amount the game shows
    value = value * 10 + (c - '0');
    any = true;
  }
  return any ? std::optional<long>(value) : std::nullopt;
}

void Hands::send(TapeEvent e) {
  // Overwrites the 0 the callers put in the frame field.
  e.frame = frame_;
  push_event(e, input_);
  if (tape_) tape_->events.push_back(e);
}

void Hands::tap(const Rect& r) {
  const Vec2 c = r.center();
  const float x = c.x, y = c.y;
  send({0, TapeEvent::Kind::pointer, Key::none, true, x, y});
  send({0, TapeEvent::Kind::pointer, Key::none, false, x, y});
}

void Hands::fire(bool down) {
  if (!touch_) return key(Key::mouse_left, down);
  const Screen& s = screen();
  const Vec2 at{s.width * 0.9f, s.height * 0.8f};
  send({0, TapeEvent::Kind::pointer, Key::none, down, at.x, at.y});
}

void Hands::zoom() {
  if (!touch_) {
    key(Key::mouse_right, true);
    key(Key::mouse_right, false);
    return;
  }
  const Screen& s = screen();
  tap({s.width * 0.8f, s.height * 0.25f, s.width * 0.12f, s.height * 0.25f});
}

void Hands::point_at(Vec2 p) { send({0, TapeEvent::Kind::point, Key::none, false, p.x, p.y}); }

void Hands::move_mouse(float dx, float dy) {
  send({0, TapeEvent::Kind::move, Key::none, false, dx, dy});
}

void Hands::key(Key k, bool down) { send({0, TapeEvent::Kind::key, k, down, 0, 0}); }

void Hands::wheel(float notches) { send({0, TapeEvent::Kind::wheel, Key::none, false, notches, 0}); }

}  // namespace hs::autoplay
