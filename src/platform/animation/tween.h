#pragma once
// Tweens: move, rotate, look at or scale an object over a duration, after a delay, along an
// easing curve, in game time or in real time, with an optional completion call.
//
// Sections: Ease · NamedCall · TweenArgs · starting and stopping tweens · TweenSystem
//
//   // slide a panel back into place in real time, also while the game is paused
//   hs::tween::move_to(object(), start_pos,
//                      {.time = 1, .delay = 0.5f, .ease = hs::Ease::in_out_back,
//                       .local = true, .ignore_time_scale = true,
//                       .on_complete = HS_METHOD(tweenComplete)});
//
// Rules the game relies on:
//  - a new tween that drives the same value of the same object (its position; its rotation,
//    by rotate or look; its scale) replaces the running one, whose completion call is then
//    never made: two tweens never fight over one value;
//  - a tween dies with its object and stands still while its object is inactive;
//  - the start value is taken when the delay has passed, the end value is set exactly;
//  - the completion call runs once, after the end value is set, and only while the
//    component it belongs to still exists.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"

namespace hs {

// ---------------------------------------------------------------------------------------
enum class Ease {
  linear,
  in_quad,
  out_quad,
  in_out_quad,
  in_cubic,
  out_cubic,
  in_out_cubic,
  in_quart,
  out_quart,
  in_out_quart,
  in_quint,
  out_quint,
  in_out_quint,
  in_sine,
  out_sine,
  in_out_sine,
  in_expo,
  out_expo,
  in_out_expo,
  in_circ,
  out_circ,
  in_out_circ,
  in_back,
  out_back,
  in_out_back,
  in_elastic,
  out_elastic,
  in_out_elastic,
  in_bounce,
  out_bounce,
  in_out_bounce,
};

// The curve's value at progress t: 0 at t <= 0, 1 at t >= 1; back and elastic curves
// overshoot in between.
float ease(Ease curve, float t);
// The curve's name in the game's own spelling ("easeInOutBack"), for logs and data files.
const char* ease_name(Ease curve);
// Reads a name written by ease_name; unknown names give `fallback`.
Ease ease_from_name(std::string_view name, Ease fallback = Ease::linear);

// ---------------------------------------------------------------------------------------
// A call of a component's method: the component, the method's name and the call itself.
// Made with HS_METHOD(Method) inside the component so the name and the method are one thing.
struct NamedCall {
  Ref<Component> target;
  std::string name;
  std::function<void()> fn;
  explicit operator bool() const { return static_cast<bool>(fn); }
};

// ---------------------------------------------------------------------------------------
struct TweenArgs {
  float time = 1.0f;   // seconds from start to end
  float delay = 0.0f;  // seconds before the start value is taken
  // Starts fast, so a tween restarted every frame toward a moving goal still gets there.
  Ease ease = Ease::out_expo;
  bool local = false;              // move and rotate in the parent's space
  bool ignore_time_scale = false;  // count real seconds: runs at time scale 0 too
  NamedCall on_complete{};         // an initializer, so designated initializers may leave it out
};

enum class TweenKind { move, rotate, look, scale };

struct TweenId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  constexpr bool operator==(const TweenId&) const = default;
};

// ---------------------------------------------------------------------------------------
namespace tween {
// Moves to a position (world, or local with `local`).
TweenId move_to(SceneObject& object, Vec3 position, TweenArgs args = {});
// Rotates to Euler angles in degrees (world, or local with `local`), the short way round.
TweenId rotate_to(SceneObject& object, Vec3 euler_degrees, TweenArgs args = {});
// Turns so the object's forward points at a world point (taken when the tween starts).
TweenId look_to(SceneObject& object, Vec3 world_point, TweenArgs args = {});
// Scales the object's local scale.
TweenId scale_to(SceneObject& object, Vec3 local_scale, TweenArgs args = {});

bool is_running(TweenId id);
// Stops a tween where it stands; its completion call is not made.
void cancel(TweenId id);
void stop_all(SceneObject& object);
bool is_tweening(const SceneObject& object);
bool is_tweening(const SceneObject& object, TweenKind kind);
}  // namespace tween

// ---------------------------------------------------------------------------------------
class TweenSystem final : public EngineSystem {
 public:
  TweenId start(SceneObject& object, TweenKind kind, Vec3 goal, TweenArgs args);
  bool is_running(TweenId id) const;
  void cancel(TweenId id);
  void cancel_object(Handle object);
  bool is_tweening(Handle object, const TweenKind* kind) const;
  int running_count() const;

  void on_after_frame(Engine& engine) override;
  void on_object_destroyed(Engine& engine, SceneObject& object) override;

 private:
  struct Tween {
    TweenId id;
    Ref<SceneObject> object;
    TweenKind kind;
    Vec3 goal;
    TweenArgs args;
    float elapsed = 0.0f;
    bool started = false;
    bool done = false;
    Vec3 from_vec;
    Quat from_rot, to_rot;
  };
  void begin(Tween& t, SceneObject& o);
  void apply(const Tween& t, SceneObject& o, float eased) const;
  // Advances one tween; returns its completion call when it just finished.
  NamedCall advance(Tween& t, const Time& time);

  // Rotate and look both drive the rotation, so they share a slot.
  static int channel(TweenKind kind) {
    return kind == TweenKind::look ? 1 : static_cast<int>(kind);
  }
  static std::uint64_t slot(Handle object, TweenKind kind) {
    return (static_cast<std::uint64_t>(object.index) << 2) |
           static_cast<std::uint64_t>(channel(kind));
  }
  void reindex();

  std::vector<Tween> tweens_;
  // Where the running tween of each object and value sits in tweens_, so starting a tween
  // (often once a frame per object) finds the one it replaces without a scan.
  std::unordered_map<std::uint64_t, size_t> running_;
  std::uint64_t next_id_ = 1;
};

// Installs the tween system on `engine` unless it is there; the tween functions call it.
TweenSystem& install_tweens(Engine& engine);

}  // namespace hs

// A completion call of this component's method, named after it: HS_METHOD(tweenComplete).
#define HS_METHOD(method)                                           \
  ::hs::NamedCall {                                                 \
    ::hs::Ref<::hs::Component>(this), #method, [this] { method(); } \
  }
// The same for a method of another component: HS_METHOD_OF(panel, tweenComplete). The call
// is only made while that component exists.
#define HS_METHOD_OF(component, method)                                                    \
  ::hs::NamedCall {                                                                        \
    ::hs::Ref<::hs::Component>(&(component)), #method, [c = &(component)] { c->method(); } \
  }
