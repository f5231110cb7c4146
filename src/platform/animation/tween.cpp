/*
 * Runs tweens from start to completion call. Starting one appends it to tweens_ and notes its
 * index in running_, which is how a later tween on the same value finds the one to replace. After
 * each frame the system advances the stored tweens, makes the completion calls, then removes
 * finished entries and rebuilds the index. Replacing, cancelling and destroying the object only
 * set a done flag, so indices hold until that sweep. The free functions at the end reach the
 * system through the object's engine, or through the current engine when they have only an id.
 */
#include "platform/animation/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace hs {
namespace {

// Starting a tween installs the system on first use; the queries and stops below leave an engine
// without one as it is.
TweenSystem& system_for(SceneObject& object) {
  return install_tweens(object.engine());
}

// For calls that carry only an id and so name no engine. Null means there is no current engine or
// it has no tween system, and callers treat that as nothing running.
TweenSystem* current_system() {
  return Engine::has_current() ? Engine::current().system<TweenSystem>() : nullptr;
}

}  // namespace

// Starting ---------------------------------------------------------------------------------
TweenId TweenSystem::start(SceneObject& object, TweenKind kind, Vec3 goal, TweenArgs args) {
  // The key is the handle's index shifted by two bits plus the channel: index 5 with look gives 5
  // * 4 + 1 = 21, the same as with rotate.
  const std::uint64_t key = slot(object.handle(), kind);
  if (auto it = running_.find(key); it != running_.end()) {
    Tween& old = tweens_[it->second];
    // The key holds only the index part of the handle, so the whole handle is compared before a
    // tween is ended.
    if (old.object.handle() == object.handle() && channel(old.kind) == channel(kind))
      old.done = true;
  }
  // Must come before the push_back: the size now is the index the new tween will get.
  running_[key] = tweens_.size();
  Tween t;
  // Ids count from 1, since a TweenId of 0 tests as false.
  t.id = TweenId{next_id_++};
  t.object = Ref<SceneObject>(object);
  t.kind = kind;
  t.goal = goal;
  t.args = std::move(args);
  // Written as a negation so that NaN becomes 0 along with negative values.
  if (!(t.args.time >= 0.0f)) t.args.time = 0.0f;
  if (!(t.args.delay >= 0.0f)) t.args.delay = 0.0f;
  tweens_.push_back(std::move(t));
  return tweens_.back().id;
}

// Runs once per tween, when its delay has passed, and reads the start value in the same space that
// apply() later writes.
void TweenSystem::begin(Tween& t, SceneObject& o) {
  Transform& tr = o.transform();
  t.started = true;
  switch (t.kind) {
    case TweenKind::move:
      t.from_vec = t.args.local ? tr.local_position() : tr.position();
      break;
    case TweenKind::scale:
      t.from_vec = tr.local_scale();
      break;
    case TweenKind::rotate:
      t.from_rot = t.args.local ? tr.local_rotation() : tr.rotation();
      t.to_rot = Quat::euler(t.goal);
      break;
    case TweenKind::look: {
      t.from_rot = tr.rotation();
      const Vec3 dir = t.goal - tr.position();
      // Closer than about 1e-6 units the point gives no usable direction, so the object keeps its
      // rotation and the tween still runs its time.
      t.to_rot = dir.length_squared() > 1e-12f ? Quat::look_rotation(dir) : t.from_rot;
      break;
    }
  }
}

void TweenSystem::apply(const Tween& t, SceneObject& o, float eased) const {
  Transform& tr = o.transform();
  switch (t.kind) {
    case TweenKind::move: {
      const Vec3 p = lerp(t.from_vec, t.goal, eased);
      t.args.local ? tr.set_local_position(p) : tr.set_position(p);
      break;
    }
    case TweenKind::scale:
      tr.set_local_scale(lerp(t.from_vec, t.goal, eased));
      break;
    case TweenKind::rotate: {
      // Back and elastic curves pass values outside 0..1, so the rotation must be able to go
      // beyond its target and return.
      const Quat r = slerp_unclamped(t.from_rot, t.to_rot, eased);
      t.args.local ? tr.set_local_rotation(r) : tr.set_rotation(r);
      break;
    }
    case TweenKind::look:
      tr.set_rotation(slerp_unclamped(t.from_rot, t.to_rot, eased));
      break;
  }
}

// The frame --------------------------------------------------------------------------------
NamedCall TweenSystem::advance(Tween& t, const Time& time) {
  SceneObject* o = t.object.get();
  // A tween whose object is gone ends without its completion call.
  if (!o || o->destroy_pending()) {
    t.done = true;
    return {};
  }
  if (!o->active_in_hierarchy()) return {};  // stands still with its object
  // The delay is counted on the same clock as the motion, and time spent inactive counts for
  // neither.
  t.elapsed += t.args.ignore_time_scale ? time.unscaled_delta : time.delta;
  if (t.elapsed < t.args.delay) return {};
  if (!t.started) begin(t, *o);
  const float run = t.elapsed - t.args.delay;
  // Tested before the division below, so a time of 0 finishes at once instead of dividing by zero.
  // With delay 0.5 and time 1, an elapsed 0.75 gives progress 0.25.
  const bool finished = run >= t.args.time;
  // The end value is set exactly, whatever the curve does near its end.
  const float eased = finished ? 1.0f : ease(t.args.ease, run / t.args.time);
  apply(t, *o, eased);
  if (!finished) return {};
  t.done = true;
  return std::move(t.args.on_complete);
}

void TweenSystem::on_after_frame(Engine& engine) {
  const Time& time = engine.time();
  // Completion calls may start or replace tweens, so walk by index and copy the call out
  // before making it; tweens started by a call run from the next frame on.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    if (tweens_[i].done) continue;
    NamedCall done = advance(tweens_[i], time);
    // Empty while the tween still runs, and also when it finished without a completion call.
    if (!done) continue;
    if (done.target) {
      done.fn();
    } else {
      log_warning("tween completion '" + done.name + "' skipped: its component is gone");
    }
  }
  // Erasing shifts the later tweens down, so the indices in running_ are wrong until reindex() has
  // run.
  std::erase_if(tweens_, [](const Tween& t) { return t.done; });
  reindex();
}

void TweenSystem::reindex() {
  running_.clear();
  for (size_t i = 0; i < tweens_.size(); ++i)
    if (!tweens_[i].done) running_[slot(tweens_[i].object.handle(), tweens_[i].kind)] = i;
}

void TweenSystem::on_object_destroyed(Engine&, SceneObject& object) {
  cancel_object(object.handle());
}

// Queries ------------------------------------------------------------------------------------
bool TweenSystem::is_running(TweenId id) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const Tween& t) { return t.id == id && !t.done; });
}

// Only marks the tween: on_after_frame skips marked entries, so its completion call is dropped. An
// unknown id does nothing.
void TweenSystem::cancel(TweenId id) {
  for (auto& t : tweens_)
    if (t.id == id) t.done = true;
}

void TweenSystem::cancel_object(Handle object) {
  for (auto& t : tweens_)
    if (t.object.handle() == object) t.done = true;
}

// A null kind matches any tween of the object. Kinds are compared as they are, not by channel, so
// asking for rotate does not find a look.
bool TweenSystem::is_tweening(Handle object, const TweenKind* kind) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) {
    return !t.done && t.object.handle() == object && (!kind || t.kind == *kind);
  });
}

int TweenSystem::running_count() const {
  return static_cast<int>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.done; }));
}

TweenSystem& install_tweens(Engine& engine) {
  if (auto* s = engine.system<TweenSystem>()) return *s;
  return engine.add_system(std::make_unique<TweenSystem>());
}

// Free functions -----------------------------------------------------------------------------
namespace tween {
TweenId move_to(SceneObject& object, Vec3 position, TweenArgs args) {
  return system_for(object).start(object, TweenKind::move, position, std::move(args));
}
TweenId rotate_to(SceneObject& object, Vec3 euler_degrees, TweenArgs args) {
  return system_for(object).start(object, TweenKind::rotate, euler_degrees, std::move(args));
}
TweenId look_to(SceneObject& object, Vec3 world_point, TweenArgs args) {
  return system_for(object).start(object, TweenKind::look, world_point, std::move(args));
}
TweenId scale_to(SceneObject& object, Vec3 local_scale, TweenArgs args) {
  return system_for(object).start(object, TweenKind::scale, local_scale, std::move(args));
}
bool is_running(TweenId id) {
  auto* s = current_system();
  return s && s->is_running(id);
}
void cancel(TweenId id) {
  if (auto* s = current_system()) s->cancel(id);
}
void stop_all(SceneObject& object) {
  if (auto* s = object.engine().system<TweenSystem>()) s->cancel_object(object.handle());
}
bool is_tweening(const SceneObject& object) {
  auto* s = object.engine().system<TweenSystem>();
  return s && s->is_tweening(object.handle(), nullptr);
}
bool is_tweening(const SceneObject& object, TweenKind kind) {
  auto* s = object.engine().system<TweenSystem>();
  return s && s->is_tweening(object.handle(), &kind);
}
}  // namespace tween

}  // namespace hs
