/*
 * Drives the game one frame at a time: clocks, input, fixed physics steps, updates, scheduled
 * calls, routines, rendering, then destruction and scene loads. An attached component is filed in
 * one list per hook it uses, and a walk over such a list calls only components whose cached
 * runnable flag is set. Destroys, starts and most scene loads are queued and carried out at set
 * points, with handles that resolve to null once their target is gone. Templates and scenes are
 * built between begin_build and end_build, so their objects exist together before the first
 * on_create runs.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/log.h"

namespace hs {
namespace {
Engine* g_current = nullptr;
}

// Clocks for the routine awaitables ------------------------------------------------------
void Routine::promise_type::unhandled_exception() {
  log_error("a routine threw; the game code raises nothing, so this is a bug");
  std::terminate();
}
namespace detail {
// With no engine these clocks read zero, where Engine::current would terminate.
std::uint64_t current_frame() { return g_current ? g_current->time().frame_count : 0; }
double current_game_time() { return g_current ? g_current->time().time : 0.0; }
double current_real_time() { return g_current ? g_current->time().real_time : 0.0; }
}  // namespace detail

// Construction ---------------------------------------------------------------------------
Engine::Engine() {
  if (g_current) log_warning("a second engine was created; the newest one is current");
  g_current = this;
  // Kept outside scenes_, so a replacing load, which unloads and clears scenes_, leaves its
  // objects alone.
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", Scene::kPersistentIndex);
  // Gives objects created before the first load an active scene to be registered in.
  scenes_.push_back(std::make_unique<Scene>("Untitled", -2));
  active_scene_ = scenes_.back().get();
}

Engine::~Engine() {
  // Must come before the systems go: every object destroyed here is still reported to them through
  // on_object_destroyed. g_current is cleared last, so those hooks can still reach the engine.
  shutdown();
  systems_.clear();
  if (g_current == this) g_current = nullptr;
}

Engine& Engine::current() {
  if (!g_current) {
    log_error("no engine is running");
    std::terminate();
  }
  return *g_current;
}

bool Engine::has_current() { return g_current != nullptr; }

void Engine::shutdown() {
  if (shutting_down_) return;
  // Makes a second call do nothing, and makes process_destruction treat every delayed destroy as
  // due whatever the clock says.
  shutting_down_ = true;
  for (auto& s : scenes_) unload_scene_now(*s);
  unload_scene_now(*persistent_);
  scenes_.clear();
  active_scene_ = nullptr;
  process_destruction();
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
  invocations_.clear();
}

// The frame ------------------------------------------------------------------------------
void Engine::frame(float real_dt) {
  in_frame_ = true;
  // 1 time
  time_.unscaled_delta = std::min(std::max(real_dt, 0.0f), time_.max_frame_delta);
  // The game clock moves by the capped and scaled delta, real_time by the whole one. With a cap of
  // 0.1 and a time scale of 0.5, a stall of 2 seconds adds 0.05 to time and 2 to real_time. A
  // negative real_dt counts as zero for both.
  time_.delta = time_.unscaled_delta * time_.time_scale;
  time_.time += time_.delta;
  time_.real_time += std::max(real_dt, 0.0f);
  ++time_.frame_count;
  // 2 input
  for_each_system([&](EngineSystem& s) { s.on_input(*this); });
  // 3 physics
  run_physics_steps();
  // 4 starts and per-frame updates
  run_frame_updates();
  for_each_system([&](EngineSystem& s) { s.on_after_frame(*this); });
  // 5 polls, scheduled calls, routines
  for_each_system([&](EngineSystem& s) { s.on_poll(*this); });
  run_invocations();
  run_routines(false);
  // 6 late frame
  dispatch(late_list_, [](Component& c) { c.on_late_frame(); });
  // 7 render, overlay, end of frame
  for_each_system([&](EngineSystem& s) { s.on_render(*this); });
  if (overlay_) {
    dispatch(overlay_list_, [this](Component& c) { c.on_overlay(*overlay_); });
  }
  // The second pass resumes only routines that wait for the end of the frame, now that rendering
  // and the overlay are done.
  run_routines(true);
  // 8 destruction and scene loads
  process_destruction();
  process_scene_loads();
  // Comes after process_scene_loads, so a load that becomes ready here is built at the end of the
  // next frame, not this one.
  advance_async_loads();
  purge_finished_routines();
  in_frame_ = false;
}

// The condition is tested before each frame and once more after the last, so nothing runs if it
// already holds, and a max_frames of 0 only asks it.
bool Engine::run_until(const std::function<bool()>& pred, int max_frames, float real_dt) {
  for (int i = 0; i < max_frames; ++i) {
    if (pred()) return true;
    frame(real_dt);
  }
  return pred();
}

void Engine::run_physics_steps() {
  // Frame time is saved up and spent in fixed steps. With a fixed_delta of 0.02 and a frame of
  // 0.05, two steps run and 0.01 is carried to the next frame.
  physics_accumulator_ += time_.delta;
  const float frame_delta = time_.delta;
  int steps = 0;
  // The 1e-9 forgives rounding, so a sum a hair below a full step still counts as one. A
  // fixed_delta of zero or less runs no steps, which also keeps this loop from spinning.
  while (time_.fixed_delta > 0 && physics_accumulator_ + 1e-9 >= time_.fixed_delta &&
         steps < time_.max_steps_per_frame) {
    // Repeated before each step, so a component enabled during the previous step gets its on_start
    // before its first on_physics_step.
    run_pending_starts();
    time_.in_physics_step = true;
    // Hooks that read time_.delta inside a step see the step's length; the frame's own delta is
    // put back below for on_frame and whatever follows.
    time_.delta = time_.fixed_delta;
    dispatch(physics_list_, [](Component& c) { c.on_physics_step(); });
    for_each_system([&](EngineSystem& s) { s.on_physics_step(*this, time_.fixed_delta); });
    time_.in_physics_step = false;
    time_.delta = frame_delta;
    physics_accumulator_ -= time_.fixed_delta;
    ++steps;
  }
  // A long stall must not make the next frames race to catch up.
  if (physics_accumulator_ > time_.fixed_delta) physics_accumulator_ = time_.fixed_delta;
}

void Engine::run_frame_updates() {
  run_pending_starts();
  dispatch(frame_list_, [](Component& c) { c.on_frame(); });
}

// Walks the list as it was when the walk began: components added meanwhile wait for the next
// frame, and nothing is removed before the end of the frame.
template <class Hook>
void Engine::dispatch(const std::vector<Component*>& list, Hook hook) {
  // An index rather than an iterator, since a hook that attaches a component may make this very
  // vector reallocate.
  for (size_t i = 0, n = list.size(); i < n; ++i) {
    Component* c = list[i];
    // Read at the moment of the call, so a component that an earlier hook in the same walk
    // disabled is passed over.
    if (c->runnable_) hook(*c);
  }
}

void Engine::refresh_runnable(Component& c) {
  // A cached answer, so the walks test one flag instead of four conditions. Code that changes any
  // of the four must call this again or clear the flag itself, as the destruction code does.
  c.runnable_ = c.started_ && c.enabled_ && !c.dead_ && c.object_->active_in_hierarchy_;
}

void Engine::run_pending_starts() {
  if (pending_starts_.empty()) return;
  std::vector<Handle> pending;
  // Taken out first, so components enabled by an on_start collect in a fresh list and wait for the
  // next pass.
  pending.swap(pending_starts_);
  for (Handle h : pending) {
    auto* c = static_cast<Component*>(resolve_handle(h));
    // A component disabled and enabled again before it started is queued twice; the second entry
    // ends here.
    if (!c || c->started_) continue;
    if (c->created_ && c->is_active_and_enabled() && !c->object().destroy_pending()) {
      // Both are settled before the hook runs: the component cannot be started twice, and if
      // on_start disables it, nothing afterwards sets the runnable flag back.
      c->started_ = true;
      refresh_runnable(*c);
      c->on_start();
    } else {
      pending_starts_.push_back(h);  // starts once it is active and enabled
    }
  }
}

// Lifecycle ------------------------------------------------------------------------------
void Engine::component_attached(Component& c) {
  // Serials only grow, and ComponentIndex sorts the components of one object by them.
  c.serial_ = ++next_component_serial_;
  component_index_.add(c);
  if (c.hooks_ & kHookPhysics) physics_list_.push_back(&c);
  if (c.hooks_ & kHookFrame) frame_list_.push_back(&c);
  if (c.hooks_ & kHookLate) late_list_.push_back(&c);
  if (c.hooks_ & kHookOverlay) overlay_list_.push_back(&c);
  SceneObject& o = c.object();
  // An object still being built is left to end_build, and an inactive one to
  // object_activation_changed.
  if (!o.in_build_ && o.active_in_hierarchy()) awaken_component(c);
}

// on_create runs once in a component's life, even if the component is disabled; on_enable also
// needs it enabled. Activity is tested after on_create because that hook may have switched the
// object off.
void Engine::awaken_component(Component& c) {
  if (!c.created_) {
    c.created_ = true;
    c.on_create();
  }
  if (c.enabled_ && c.object().active_in_hierarchy()) notify_enable(c);
}

void Engine::awaken(SceneObject& object) {
  // The size is read anew each round because on_create may attach more components. Those were
  // already awakened when attached, and the created_ and enable_notified_ flags make the second
  // visit harmless.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    if (!object.active_in_hierarchy()) return;
    awaken_component(*object.components_[i]);
  }
}

void Engine::notify_enable(Component& c) {
  // This flag pairs the hooks: no on_enable comes twice without an on_disable between, and no
  // on_disable comes without an on_enable before it.
  if (c.enable_notified_) return;
  c.enable_notified_ = true;
  c.on_enable();
  if (!c.started_) pending_starts_.push_back(c.handle());
}

void Engine::notify_disable(Component& c) {
  if (!c.enable_notified_) return;
  c.enable_notified_ = false;
  c.on_disable();
}

void Engine::object_activation_changed(SceneObject& root, bool now_active) {
  // The subtree is collected as Refs before any hook runs, because hooks may move or destroy
  // objects while it is being worked through.
  std::vector<Ref<SceneObject>> subtree;
  root.walk_mut([&](SceneObject& o) { subtree.emplace_back(&o); });
  for (auto& r : subtree) {
    SceneObject* o = r.get();
    if (!o || o->in_build_) continue;
    if (now_active) {
      // A child that is switched off itself stays asleep even though its parent is now active.
      if (o->active_in_hierarchy()) awaken(*o);
    } else {
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        notify_disable(c);
        stop_routines(c, {}, true);  // deactivating an object stops its routines
      }
    }
  }
  // Done last, from the final state, since the hooks above may have switched objects or components
  // again.
  for (auto& r : subtree)
    if (SceneObject* o = r.get())
      for (auto& c : o->components_) refresh_runnable(*c);
}

void Engine::component_enabled_changed(Component& c) {
  refresh_runnable(c);
  if (c.object().in_build_ || !c.object().active_in_hierarchy()) return;
  if (c.enabled_) {
    awaken_component(c);
  } else {
    notify_disable(c);
  }
}

void Engine::begin_build() { ++build_depth_; }

void Engine::end_build() {
  // Only the outermost build releases its objects. A template instantiated inside a scene's build
  // takes the depth from 2 to 1, and its objects wait for the scene to finish.
  if (--build_depth_ > 0) return;
  std::vector<SceneObject*> batch;
  // Emptied before the hooks run, so an on_create that instantiates something starts a batch of
  // its own.
  batch.swap(build_batch_);
  std::vector<Ref<SceneObject>> refs;
  for (SceneObject* o : batch) {
    // Cleared for the whole batch before the first awakening, so a component that one object's
    // on_create attaches to another is awakened at once and not held back.
    o->in_build_ = false;
    refs.emplace_back(o);
  }
  for (auto& r : refs)
    if (SceneObject* o = r.get(); o && o->active_in_hierarchy()) awaken(*o);
}

// Objects --------------------------------------------------------------------------------
SceneObject& Engine::create_object(std::string name, SceneObject* parent) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& o = *objects_.back();
  o.serial_ = ++next_object_serial_;
  if (build_depth_ > 0) {
    o.in_build_ = true;
    build_batch_.push_back(&o);
  }
  if (parent) {
    // A child takes its scene and activity from the parent. A root goes to the scene under
    // construction, else to the active one, and register_root falls back on the persistent scene
    // when there is neither.
    o.scene_ = parent->scene_;
    o.transform_.parent_ = parent;
    parent->transform_.children_.push_back(&o);
    o.active_in_hierarchy_ = parent->active_in_hierarchy_;
  } else {
    register_root(o, building_scene_ ? building_scene_ : active_scene_);
  }
  return o;
}

SceneObject& Engine::instantiate(const Template& t, Vec3 position, Quat rotation, SceneObject* parent) {
  begin_build();
  SceneObject& root = create_object(t.name, parent);
  // Placed before the build function runs, so that function already sees the final position and
  // rotation.
  root.transform().set_position(position);
  root.transform().set_rotation(rotation);
  if (t.build) t.build(root);
  end_build();
  return root;
}

SceneObject& Engine::instantiate(const Template& t, SceneObject* parent) {
  begin_build();
  SceneObject& root = create_object(t.name, parent);
  if (t.build) t.build(root);
  end_build();
  return root;
}

void Engine::register_root(SceneObject& o, Scene* scene) {
  if (!scene) scene = persistent_.get();
  o.walk_mut([scene](SceneObject& x) { x.scene_ = scene; });
  scene->roots_.push_back(&o);
}

void Engine::unregister_root(SceneObject& o) {
  if (!o.scene_) return;
  auto& roots = o.scene_->roots_;
  roots.erase(std::remove(roots.begin(), roots.end(), &o), roots.end());
}

void Engine::keep_across_loads(SceneObject& object) {
  // A scene lists only its roots, so the whole tree around the object moves to the persistent
  // scene, not just the object.
  SceneObject& root = object.transform().root().object();
  if (root.scene_ == persistent_.get()) return;
  unregister_root(root);
  register_root(root, persistent_.get());
}

void Engine::destroy(SceneObject* object, float delay) {
  if (!object) return;
  if (delay > 0) {
    // Due by the scaled game clock, so slow motion stretches the delay. The object is not marked
    // pending until then and can still be found.
    delayed_destroys_.push_back({object->handle(), time_.time + delay});
    return;
  }
  if (object->destroy_pending_) return;
  // The whole subtree is marked now, which hides it from the find functions and turns further
  // destroy calls on any part of it into no-ops. The removal itself waits for process_destruction.
  object->walk_mut([](SceneObject& o) { o.destroy_pending_ = true; });
  destroy_queue_.push_back(object->handle());
}

void Engine::destroy(Component* component) {
  if (component) component_destroy_queue_.push_back(component->handle());
}

SceneObject* Engine::find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->active_in_hierarchy() && !o->destroy_pending() && o->name() == name) return o.get();
  return nullptr;
}

SceneObject* Engine::find_with_tag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->active_in_hierarchy() && !o->destroy_pending() && o->tag() == tag) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Engine::find_all_with_tag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_)
    if (o->active_in_hierarchy() && !o->destroy_pending() && o->tag() == tag) out.push_back(o.get());
  return out;
}

// Destruction ----------------------------------------------------------------------------
void Engine::process_destruction() {
  for (auto it = delayed_destroys_.begin(); it != delayed_destroys_.end();) {
    if (it->due <= time_.time || shutting_down_) {
      if (auto* o = static_cast<SceneObject*>(resolve_handle(it->object))) destroy(o);
      it = delayed_destroys_.erase(it);
    } else {
      ++it;
    }
  }
  bool any = false;
  // Looped until empty, because an on_destroy may queue more; those go in the same pass.
  while (!component_destroy_queue_.empty()) {
    std::vector<Handle> queue;
    queue.swap(component_destroy_queue_);
    for (Handle h : queue) {
      auto* c = static_cast<Component*>(resolve_handle(h));
      if (!c) continue;
      notify_disable(*c);
      stop_routines(*c, {}, true);
      cancel_invokes(*c, {}, true);
      if (c->created_) c->on_destroy();
      // Destroying a coroutine frame runs the destructors of its locals, so it is done while the
      // owning component still exists.
      purge_finished_routines();
      c->dead_ = true;
      c->runnable_ = false;
      any = true;
    }
  }
  while (!destroy_queue_.empty()) {
    std::vector<Handle> queue;
    queue.swap(destroy_queue_);
    for (Handle h : queue)
      if (auto* o = static_cast<SceneObject*>(resolve_handle(h))) {
        destroy_object_now(*o);
        any = true;
      }
  }
  if (any) compact_dead();
}

// Drops destroyed components from the per-frame lists, then frees them and dead objects.
void Engine::compact_dead() {
  for (auto* list : {&physics_list_, &frame_list_, &late_list_, &overlay_list_})
    list->erase(std::remove_if(list->begin(), list->end(), [](Component* c) { return c->dead_; }),
                list->end());
  // The index reads dead_ through its raw pointers, so it must be cleaned before the erases below
  // free the components.
  component_index_.drop_dead();
  for (auto& o : objects_) {
    // A dead object takes its components with it when it is erased from objects_.
    if (o->dead_) continue;
    auto& cs = o->components_;
    cs.erase(std::remove_if(cs.begin(), cs.end(), [](auto& c) { return c->dead_; }), cs.end());
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return o->dead_; }),
                 objects_.end());
}

void Engine::destroy_object_now(SceneObject& object) {
  std::vector<SceneObject*> subtree;
  object.walk_mut([&](SceneObject& o) {
    o.destroy_pending_ = true;
    subtree.push_back(&o);
  });
  // The work goes in passes over the whole subtree: disable everything, then on_destroy
  // everywhere, then tell the systems. An on_destroy can therefore still reach its siblings and
  // children, and memory is freed only in compact_dead.
  for (SceneObject* o : subtree)
    for (auto& c : o->components_) {
      notify_disable(*c);
      stop_routines(*c, {}, true);
      cancel_invokes(*c, {}, true);
    }
  for (SceneObject* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i)
      if (o->components_[i]->created_) o->components_[i]->on_destroy();
  purge_finished_routines();
  for (SceneObject* o : subtree)
    for_each_system([&](EngineSystem& s) { s.on_object_destroyed(*this, *o); });
  // Only the top object is unlinked; the links below it join objects that die together.
  if (SceneObject* p = object.parent_object()) {
    auto& siblings = p->transform_.children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
  } else {
    unregister_root(object);
  }
  for (SceneObject* o : subtree) {
    for (auto& c : o->components_) {
      c->dead_ = true;
      c->runnable_ = false;
    }
    o->dead_ = true;
  }
}

// Scheduled calls ------------------------------------------------------------------------
void Engine::schedule_invoke(Component& owner, std::string name, std::function<void()> fn,
                             float delay, float repeat) {
  invocations_.push_back({&owner, owner.handle(), std::move(name), time_.time + std::max(delay, 0.0f),
                          repeat, std::move(fn), ++invoke_seq_});
}

void Engine::cancel_invokes(const Component& owner, std::string_view name, bool all) {
  // Cancelling only sets a mark, because it may happen inside a scheduled call while
  // run_invocations is holding indices into this list.
  for (auto& inv : invocations_)
    if (inv.owner_handle == owner.handle() && (all || inv.name == name)) inv.cancelled = true;
}

bool Engine::has_invoke(const Component& owner, std::string_view name) const {
  return std::any_of(invocations_.begin(), invocations_.end(), [&](const Invocation& inv) {
    return !inv.cancelled && inv.owner_handle == owner.handle() && inv.name == name;
  });
}

void Engine::run_invocations() {
  // Indices stay valid while calls run: new calls are appended, nothing is erased until after.
  std::vector<size_t> due;
  // The due calls are picked before any of them runs, so one scheduled by another waits for the
  // next frame even with a delay of 0.
  for (size_t i = 0; i < invocations_.size(); ++i) {
    const Invocation& inv = invocations_[i];
    if (!inv.cancelled && inv.due <= time_.time) due.push_back(i);
  }
  std::sort(due.begin(), due.end(), [this](size_t a, size_t b) {
    const Invocation &x = invocations_[a], &y = invocations_[b];
    // Earliest due first; calls due at the same time run in the order they were scheduled.
    return x.due != y.due ? x.due < y.due : x.seq < y.seq;
  });
  for (size_t i : due) {
    if (invocations_[i].cancelled) continue;
    if (!resolve_handle(invocations_[i].owner_handle)) {
      invocations_[i].cancelled = true;
      continue;
    }
    std::function<void()> fn = invocations_[i].fn;  // the call may cancel or add scheduled calls
    if (invocations_[i].repeat > 0) {
      // Counted from the due time, not from now, so late frames add no drift: due at 1.00 with a
      // repeat of 0.25 and run at 1.02, it is next due at 1.25. It runs at most once per frame.
      invocations_[i].due += invocations_[i].repeat;
    } else {
      invocations_[i].cancelled = true;
    }
    fn();
  }
  if (!due.empty())
    invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                      [](const Invocation& i) { return i.cancelled; }),
                       invocations_.end());
}

// Routines -------------------------------------------------------------------------------
bool Engine::start_routine(Component& owner, std::string name, Routine routine) {
  if (!routine) return false;
  if (!owner.object().active_in_hierarchy() || owner.object().destroy_pending()) {
    log_warning("Coroutine '" + name + "' couldn't be started because the game object '" +
                owner.object().name() + "' is inactive!");
    return false;
  }
  // Held by pointer so the entry keeps its address when the routine, during its first run, starts
  // others and routines_ grows.
  auto entry = std::make_unique<RoutineEntry>();
  entry->owner = &owner;
  entry->owner_handle = owner.handle();
  entry->name = std::move(name);
  // From here the entry owns the coroutine frame, which is freed by purge_finished_routines or
  // shutdown.
  entry->handle = routine.release();
  RoutineEntry* raw = entry.get();
  routines_.push_back(std::move(entry));
  resume(*raw);  // runs at once up to its first wait
  return true;
}

void Engine::resume(RoutineEntry& r) {
  // While this is set the frame is executing, so purge_finished_routines will not destroy it and
  // run_routines will not enter it again. A routine that stops itself is thus freed only later.
  r.running = true;
  r.handle.resume();
  r.running = false;
  if (r.handle.done()) r.stopped = true;
}

void Engine::stop_routines(const Component& owner, std::string_view name, bool all) {
  for (auto& r : routines_)
    if (r->owner_handle == owner.handle() && (all || r->name == name)) r->stopped = true;
}

bool Engine::has_routine(const Component& owner, std::string_view name) const {
  return std::any_of(routines_.begin(), routines_.end(), [&](const auto& r) {
    return !r->stopped && r->owner_handle == owner.handle() && r->name == name;
  });
}

bool Engine::routine_due(const RoutineEntry& r, bool end_of_frame) const {
  const WaitState& w = r.handle.promise().wait;
  const bool later_frame = time_.frame_count > w.since_frame;
  // No later frame is asked for here, so a routine that begins this wait during the ordinary pass
  // resumes in the same frame.
  if (end_of_frame) return w.kind == WaitKind::end_of_frame;
  switch (w.kind) {
    case WaitKind::none: return true;
    case WaitKind::next_frame: return later_frame;
    // At a time scale of 0 this wait stands still, while a real_time wait goes on. Both last at
    // least until the next frame, even for a wait of zero seconds.
    case WaitKind::scaled_time: return later_frame && time_.time >= w.until;
    case WaitKind::real_time: return later_frame && time_.real_time >= w.until;
    case WaitKind::end_of_frame: return false;
    case WaitKind::predicate: return later_frame && (!w.predicate || w.predicate());
  }
  return false;
}

void Engine::run_routines(bool end_of_frame) {
  // The count is fixed first: routines started during the pass have already run to their first
  // wait and are not visited again here.
  for (size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineEntry* r = routines_[i].get();
    if (r->stopped || r->running || !resolve_handle(r->owner_handle)) continue;
    if (routine_due(*r, end_of_frame)) resume(*r);
  }
}

void Engine::purge_finished_routines() {
  for (auto& r : routines_)
    if ((r->stopped || !resolve_handle(r->owner_handle)) && !r->running && r->handle) {
      r->handle.destroy();
      r->handle = {};
    }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const auto& r) { return !r->handle; }),
                  routines_.end());
}

// Scenes ---------------------------------------------------------------------------------
void Engine::set_build_list(std::vector<SceneDefinition> scenes) { build_list_ = std::move(scenes); }

std::string Engine::scene_name_at(int i) const {
  return i >= 0 && i < build_list_size() ? build_list_[static_cast<size_t>(i)].name : std::string();
}

int Engine::build_index_of(std::string_view name) const {
  for (size_t i = 0; i < build_list_.size(); ++i)
    if (build_list_[i].name == name) return static_cast<int>(i);
  return -1;
}

void Engine::load_scene(std::string_view name) {
  if (build_index_of(name) < 0) {
    log_error("Scene '" + std::string(name) + "' is not in the build list");
    return;
  }
  // The name is checked at once, but the scene is built at the end of the frame, when no component
  // walk is under way.
  pending_loads_.push_back({std::string(name), PendingLoad::replace, nullptr});
}

void Engine::load_scene(int build_index) {
  std::string name = scene_name_at(build_index);
  if (name.empty()) {
    log_error("Scene at build position " + std::to_string(build_index) + " does not exist");
    return;
  }
  load_scene(name);
}

void Engine::load_scene_additive(std::string_view name) {
  if (build_index_of(name) < 0) {
    log_error("Scene '" + std::string(name) + "' is not in the build list");
    return;
  }
  pending_loads_.push_back({std::string(name), PendingLoad::additive, nullptr});
}

void Engine::unload_scene(std::string_view name) {
  pending_loads_.push_back({std::string(name), PendingLoad::unload, nullptr});
}

std::shared_ptr<AsyncLoad> Engine::load_scene_async(std::string_view name, bool additive) {
  auto load = std::make_shared<AsyncLoad>();
  load->scene_name = std::string(name);
  load->additive = additive;
  if (build_index_of(name) < 0) {
    log_error("Scene '" + std::string(name) + "' is not in the build list");
    return load;
  }
  async_loads_.push_back(load);
  return load;
}

Scene& Engine::load_scene_now(std::string_view name) {
  int index = build_index_of(name);
  if (index < 0) {
    log_error("Scene '" + std::string(name) + "' is not in the build list");
    return *active_scene_;
  }
  return build_scene(index, true);
}

std::vector<Scene*> Engine::loaded_scenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

Scene* Engine::find_scene(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->name() == name) return s.get();
  return nullptr;
}

void Engine::process_scene_loads() {
  std::vector<PendingLoad> loads;
  // Loads asked for by hooks that run during these loads go to a fresh list and wait for the next
  // frame.
  loads.swap(pending_loads_);
  for (auto& load : loads) {
    if (load.kind == PendingLoad::unload) {
      if (Scene* s = find_scene(load.name)) {
        unload_scene_now(*s);
        scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [s](auto& p) { return p.get() == s; }),
                      scenes_.end());
        if (active_scene_ == s) active_scene_ = scenes_.empty() ? nullptr : scenes_.front().get();
      } else {
        log_warning("Unload: scene '" + load.name + "' is not loaded");
      }
      continue;
    }
    build_scene(build_index_of(load.name), load.kind == PendingLoad::replace);
    if (load.async) {
      load.async->progress = 1.0f;
      load.async->done = true;
    }
  }
}

void Engine::advance_async_loads() {
  for (auto& load : async_loads_) {
    // From a progress of 0 the steps are 0.3, 0.6 and 0.9, so a load allowed from the start is
    // queued in its third frame and built in the fourth. One held back stays at 0.9 until it is
    // allowed.
    if (load->progress < 0.9f) {
      // The scene data is built at activation; the wait before it stands for streaming.
      load->progress = std::min(0.9f, load->progress + 0.3f);
    }
    // Checked in the same step that reaches 0.9: the clean-up below drops every load that
    // is ready and allowed, so one allowed from the start must be queued here too.
    if (load->progress >= 0.9f && load->allow_activation) {
      pending_loads_.push_back({load->scene_name, load->additive ? PendingLoad::additive : PendingLoad::replace, load});
    }
  }
  async_loads_.erase(std::remove_if(async_loads_.begin(), async_loads_.end(),
                                    [](auto& l) { return l->progress >= 0.9f && l->allow_activation; }),
                     async_loads_.end());
}

Scene& Engine::build_scene(int build_index, bool replace) {
  if (replace) {
    for (auto& s : scenes_) unload_scene_now(*s);
    scenes_.clear();
    active_scene_ = nullptr;
    // Finishes what the old scenes' on_destroy hooks queued before the first object of the new
    // scene exists.
    process_destruction();
  }
  const SceneDefinition& def = build_list_.at(static_cast<size_t>(build_index));
  scenes_.push_back(std::make_unique<Scene>(def.name, build_index));
  Scene& scene = *scenes_.back();
  if (replace || !active_scene_) active_scene_ = &scene;
  Scene* previous_target = building_scene_;
  building_scene_ = &scene;
  begin_build();
  if (def.build) def.build(*this, scene);
  // Put back before end_build, so roots that an on_create makes go to the active scene, which
  // after an additive load may not be this one.
  building_scene_ = previous_target;
  end_build();  // every on_create of the scene runs here, before any on_start
  return scene;
}

void Engine::unload_scene_now(Scene& scene) {
  // A copy, because destroy_object_now takes each root out of roots_ as it goes, and one root's
  // on_destroy may affect another.
  std::vector<Ref<SceneObject>> roots(scene.roots_.begin(), scene.roots_.end());
  for (auto& r : roots)
    if (SceneObject* o = r.get()) destroy_object_now(*o);
  compact_dead();
}

}  // namespace hs
