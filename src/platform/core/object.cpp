/*
 * Keeps the scene tree and carries activation and messages through it. A Transform stores local
 * values and derives its world pose by walking up its parents, so moving a parent needs no update
 * below it. A SceneObject owns its components and caches whether it is active in the tree, which
 * must be refreshed when its own flag or its parent changes. The engine is told of roots, attached
 * components and activation changes, while messages are delivered here directly.
 */
#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace hs {

// ---------------------------------------------------------------------------------------
// Transform

Transform* Transform::parent() const { return parent_ ? &parent_->transform() : nullptr; }

Mat4 Transform::local_to_world() const {
  Mat4 local = Mat4::trs(local_position_, local_rotation_, local_scale_);
  return parent_ ? parent_->transform().local_to_world() * local : local;
}

Vec3 Transform::position() const {
  return parent_ ? parent_->transform().local_to_world().transform_point(local_position_)
                 : local_position_;
}

Quat Transform::rotation() const {
  return parent_ ? (parent_->transform().rotation() * local_rotation_).normalized() : local_rotation_;
}

Vec3 Transform::lossy_scale() const {
  // Multiplies axis by axis, so skew from a rotated child under a non-uniform parent is lost.
  return parent_ ? scale(parent_->transform().lossy_scale(), local_scale_) : local_scale_;
}

void Transform::set_position(Vec3 world) {
  local_position_ =
      parent_ ? parent_->transform().local_to_world().inverse().transform_point(world) : world;
  touch();
}

void Transform::set_rotation(Quat world) {
  local_rotation_ =
      parent_ ? (parent_->transform().rotation().inverse() * world).normalized() : world.normalized();
  touch();
}

std::uint64_t Transform::world_change_stamp() const {
  std::uint64_t newest = change_stamp_;
  // A parent's move also moves this object, so ancestors count: an own stamp of 4 under a parent
  // stamped 9 gives 9.
  for (const SceneObject* p = parent_; p; p = p->transform().parent_)
    newest = std::max(newest, p->transform().change_stamp_);
  return newest;
}

Vec3 Transform::inverse_transform_point(Vec3 world) const {
  return local_to_world().inverse().transform_point(world);
}

void Transform::look_at(Vec3 target, Vec3 up) {
  Vec3 dir = target - position();
  // A target at this position gives no direction, so the rotation stays as it was.
  if (dir.length_squared() < 1e-12f) return;
  set_rotation(Quat::look_rotation(dir, up));
}

// A negative index turns into a huge size_t, so at() throws for it as for one past the end.
Transform& Transform::child(int i) const { return children_.at(static_cast<size_t>(i))->transform(); }

// Walks one name per level: "Arm/Hand" finds Arm among the children, then Hand under it. An empty
// path returns this transform. With duplicate names the first child wins, and the search does not
// go back to try the others.
Transform* Transform::find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (SceneObject* c : at->children_)
      if (c->name() == part) {
        next = &c->transform();
        break;
      }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(at);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = &t->parent_->transform();
  return *t;
}

// Starts at this transform itself, so an object counts as its own child; set_parent relies on that
// to refuse making an object its own parent.
bool Transform::is_child_of(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent()) if (t == &other) return true;
  return false;
}

int Transform::sibling_index() const {
  const auto& list = parent_ ? parent_->transform().children_ : owner_.scene()->roots();
  auto it = std::find(list.begin(), list.end(), &owner_);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::set_parent(Transform* new_parent, bool keep_world) {
  SceneObject* np = new_parent ? &new_parent->object() : nullptr;
  if (np == parent_) return;
  if (np && new_parent->is_child_of(*this)) {
    log_error("set_parent: an object cannot become a child of its own descendant");
    return;
  }
  // World values must be read before the links change, since the getters go through parent_.
  Vec3 world_pos = position();
  Quat world_rot = rotation();
  Vec3 world_scale = lossy_scale();
  Engine& engine = owner_.engine();
  if (parent_) {
    auto& siblings = parent_->transform().children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &owner_), siblings.end());
  } else {
    engine.unregister_root(owner_);
  }
  parent_ = np;
  touch();
  if (np) {
    np->transform().children_.push_back(&owner_);
    owner_.walk_mut([np](SceneObject& o) { o.scene_ = np->scene_; });
  } else {
    engine.register_root(owner_, owner_.scene_);
  }
  if (keep_world) {
    // The setters convert through parent_, which is already the new one. With keep_world false the
    // local values stay, so the world pose may jump.
    set_position(world_pos);
    set_rotation(world_rot);
    // A world scale of 6 under a parent scale of 2 gives local 3. A zero parent axis cannot be
    // divided out, so the world value is stored.
    Vec3 ps = np ? np->transform().lossy_scale() : Vec3::one();
    local_scale_ = {ps.x != 0 ? world_scale.x / ps.x : world_scale.x,
                    ps.y != 0 ? world_scale.y / ps.y : world_scale.y,
                    ps.z != 0 ? world_scale.z / ps.z : world_scale.z};
  }
  // Comes last because an inactive new parent switches this subtree off, and the links and pose
  // must be final by then.
  owner_.refresh_active_in_hierarchy();
}

// ---------------------------------------------------------------------------------------
// SceneObject

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}
SceneObject::~SceneObject() = default;

void SceneObject::attach(std::unique_ptr<Component> component) {
  // Taken before the move empties the pointer. The owner and the list entry are set before the
  // engine hears of the component.
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  engine_.component_attached(c);
}

void SceneObject::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  refresh_active_in_hierarchy();
}

void SceneObject::refresh_active_in_hierarchy() {
  bool parent_active = !transform_.parent_ || transform_.parent_->active_in_hierarchy_;
  bool now = active_self_ && parent_active;
  if (now == active_in_hierarchy_) {
    // Children may still differ when this object was just reparented.
    for (SceneObject* c : std::vector<SceneObject*>(transform_.children_)) c->refresh_active_in_hierarchy();
    return;
  }
  // Recompute the subtree first, then let the engine run the hooks parents first.
  walk_mut([](SceneObject& o) {
    // The walk visits parents first, so this reads a parent flag that is already up to date.
    bool pa = !o.transform_.parent_ || o.transform_.parent_->active_in_hierarchy_;
    o.active_in_hierarchy_ = o.active_self_ && pa;
  });
  engine_.object_activation_changed(*this, now);
}

void SceneObject::walk(const std::function<void(const SceneObject&)>& fn) const {
  fn(*this);
  for (SceneObject* c : transform_.children_) c->walk(fn);
}

void SceneObject::walk_mut(const std::function<void(SceneObject&)>& fn) {
  fn(*this);
  // Iterates over a copy, so fn may change this object's child list without breaking the loop.
  for (SceneObject* c : std::vector<SceneObject*>(transform_.children_)) c->walk_mut(fn);
}

void SceneObject::send_message(std::string_view name, const MessageArg& arg) {
  // Inactive objects drop messages silently. The upward and broadcast forms also end here, so they
  // skip inactive objects but go on to the rest.
  if (!active_in_hierarchy_) return;
  // Receivers may add components; walk a copy of the list.
  std::vector<Ref<Component>> targets;
  // A Ref reads null once its component is destroyed, so one receiver can remove another;
  // components added during delivery miss this message.
  for (auto& c : components_) targets.emplace_back(c.get());
  for (auto& r : targets)
    if (Component* c = r.get()) c->deliver(name, arg);
}

void SceneObject::send_message_upwards(std::string_view name, const MessageArg& arg) {
  std::vector<Ref<SceneObject>> chain;
  // Fixes the recipients up front, this object included, so a receiver that reparents something
  // does not change who is next.
  for (SceneObject* o = this; o; o = o->parent_object()) chain.emplace_back(o);
  for (auto& r : chain)
    if (SceneObject* o = r.get()) o->send_message(name, arg);
}

void SceneObject::broadcast_message(std::string_view name, const MessageArg& arg) {
  std::vector<Ref<SceneObject>> all;
  walk_mut([&](SceneObject& o) { all.emplace_back(&o); });
  for (auto& r : all)
    if (SceneObject* o = r.get()) o->send_message(name, arg);
}

// ---------------------------------------------------------------------------------------
// Component

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before attach there is no object, so only the flag is stored.
  if (object_) engine().component_enabled_changed(*this);
}

void Component::invoke_named(std::string name, std::function<void()> fn, float delay, float repeat) {
  engine().schedule_invoke(*this, std::move(name), std::move(fn), delay, repeat);
}

void Component::cancel_invoke(std::string_view name) { engine().cancel_invokes(*this, name, false); }
void Component::cancel_invoke() { engine().cancel_invokes(*this, {}, true); }
bool Component::is_invoking(std::string_view name) const { return engine().has_invoke(*this, name); }

bool Component::start_routine(std::string name, Routine routine) {
  return engine().start_routine(*this, std::move(name), std::move(routine));
}
void Component::stop_routine(std::string_view name) { engine().stop_routines(*this, name, false); }
void Component::stop_all_routines() { engine().stop_routines(*this, {}, true); }
bool Component::is_routine_running(std::string_view name) const {
  return engine().has_routine(*this, name);
}

void Component::receive(std::string name, std::function<void(const MessageArg&)> fn) {
  receivers_.emplace_back(std::move(name), std::move(fn));
}

bool Component::has_receiver(std::string_view name) const {
  return std::any_of(receivers_.begin(), receivers_.end(), [&](auto& r) { return r.first == name; });
}

void Component::deliver(std::string_view name, const MessageArg& arg) {
  // Only the first receiver with a matching name runs, so a later one under the same name is
  // shadowed. An unknown name is ignored.
  for (auto& r : receivers_)
    if (r.first == name) {
      auto fn = r.second;  // the receiver may declare more receivers
      fn(arg);
      return;
    }
}

}  // namespace hs
