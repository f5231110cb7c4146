#pragma once
// Scene objects, their transforms and components.
//
// Sections: Transform · SceneObject · Component (hooks, scheduled calls, routines, messages)
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/message.h"
#include "platform/core/routine.h"

namespace hs {

class Engine;
class Scene;
class SceneObject;
class Component;
class Collider;
class Overlay;

// ---------------------------------------------------------------------------------------
// Transform: local pose, parent and ordered children. World values are derived on demand.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}

  SceneObject& object() const { return owner_; }

  Vec3 local_position() const { return local_position_; }
  Quat local_rotation() const { return local_rotation_; }
  Vec3 local_scale() const { return local_scale_; }
  void set_local_position(Vec3 p) { local_position_ = p; touch(); }
  void set_local_rotation(Quat r) { local_rotation_ = r.normalized(); touch(); }
  void set_local_scale(Vec3 s) { local_scale_ = s; touch(); }
  Vec3 local_euler_angles() const { return local_rotation_.euler_angles(); }
  void set_local_euler_angles(Vec3 deg) { set_local_rotation(Quat::euler(deg)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossy_scale() const;
  void set_position(Vec3 world);
  void set_rotation(Quat world);
  Vec3 euler_angles() const { return rotation().euler_angles(); }
  void set_euler_angles(Vec3 deg) { set_rotation(Quat::euler(deg)); }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  Mat4 local_to_world() const;
  Vec3 transform_point(Vec3 local) const { return local_to_world().transform_point(local); }
  Vec3 inverse_transform_point(Vec3 world) const;
  Vec3 transform_direction(Vec3 local) const { return rotation() * local; }

  void translate(Vec3 delta_world) { set_position(position() + delta_world); }
  void rotate(Vec3 euler_deg_local) { set_local_rotation(local_rotation_ * Quat::euler(euler_deg_local)); }
  void look_at(Vec3 world_target, Vec3 up = Vec3::up());

  Transform* parent() const;
  // Keeps the world pose by default, as reparenting in a scene editor does.
  void set_parent(Transform* parent, bool keep_world = true);
  const std::vector<SceneObject*>& children() const { return children_; }
  int child_count() const { return static_cast<int>(children_.size()); }
  Transform& child(int i) const;
  // Direct child by name, or a path "A/B/C" through children.
  Transform* find(std::string_view name_or_path) const;
  Transform& root();
  bool is_child_of(const Transform& other) const;
  int sibling_index() const;

  // Change stamps let facilities that mirror world poses (physics, navigation) skip what
  // did not move. Every change to a local pose or a parent takes a new, larger stamp from
  // one counter; the world stamp is the newest stamp on the way up to the root, and
  // `change_epoch()` is the newest stamp of all, so "nothing moved" is one comparison.
  std::uint64_t change_stamp() const { return change_stamp_; }
  std::uint64_t world_change_stamp() const;
  static std::uint64_t change_epoch() { return epoch_; }

 private:
  friend class SceneObject;
  friend class Engine;
  void touch() { change_stamp_ = ++epoch_; }
  static inline std::uint64_t epoch_ = 0;
  std::uint64_t change_stamp_ = 0;
  SceneObject& owner_;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  Vec3 local_position_{};
  Quat local_rotation_{};
  Vec3 local_scale_{1, 1, 1};
};

// Which per-frame hooks a component type overrides, so the engine's per-frame lists only
// hold components that do something in them.
enum HookBits : unsigned {
  kHookPhysics = 1u << 0,
  kHookFrame = 1u << 1,
  kHookLate = 1u << 2,
  kHookOverlay = 1u << 3,
  kHookAll = 0xFu,
};
template <class T>
constexpr unsigned hook_mask_of();

// ---------------------------------------------------------------------------------------
class SceneObject final : public Tracked {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject() override;

  Engine& engine() const { return engine_; }
  Scene* scene() const { return scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  bool compare_tag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l; }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);
  bool destroy_pending() const { return destroy_pending_; }

  // Adds a component. Its on_create runs at once when the object is active and not part of
  // a tree still being built (then it runs when the build ends), else on first activation.
  template <class T, class... Args>
  T& add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from hs::Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    owned->hooks_ = hook_mask_of<T>();
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }

  template <class T>
  T* get_component() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this object included; inactive children only when asked.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    T* found = nullptr;
    walk([&](const SceneObject& o) {
      if (found || (!include_inactive && !o.active_in_hierarchy())) return;
      found = o.get_component<T>();
    });
    return found;
  }
  template <class T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const {
    std::vector<T*> out;
    walk([&](const SceneObject& o) {
      if (!include_inactive && !o.active_in_hierarchy()) return;
      for (T* t : o.get_components<T>()) out.push_back(t);
    });
    return out;
  }
  template <class T>
  T* get_component_in_parent() const {
    for (const SceneObject* o = this; o; o = o->parent_object())
      if (T* t = o->get_component<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  SceneObject* parent_object() const { return transform_.parent_; }
  // Visits this object and every descendant, parents before children.
  void walk(const std::function<void(const SceneObject&)>& fn) const;
  void walk_mut(const std::function<void(SceneObject&)>& fn);

  // Sends a message to the receivers on this object (`send_message`), on it and its
  // ancestors (`send_message_upwards`), or on it and its descendants (`broadcast_message`).
  // Inactive objects receive nothing; no receiver is not an error.
  void send_message(std::string_view name, const MessageArg& arg = {});
  void send_message_upwards(std::string_view name, const MessageArg& arg = {});
  void broadcast_message(std::string_view name, const MessageArg& arg = {});

 private:
  friend class Engine;
  friend class Transform;
  friend class ComponentIndex;
  void attach(std::unique_ptr<Component> component);
  void refresh_active_in_hierarchy();

  Engine& engine_;
  Scene* scene_ = nullptr;
  Transform transform_{*this};
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroy_pending_ = false;
  bool in_build_ = false;  // part of a tree that is still being built
  bool dead_ = false;      // destroyed; freed when the engine compacts its lists
  std::uint64_t serial_ = 0;  // creation order, for lookups that answer in that order
  std::vector<std::unique_ptr<Component>> components_;
};

// ---------------------------------------------------------------------------------------
class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& object() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  Engine& engine() const { return object_->engine(); }
  const std::string& name() const { return object_->name(); }

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool is_active_and_enabled() const { return enabled_ && object_ && object_->active_in_hierarchy(); }
  bool started() const { return started_; }
  bool created() const { return created_; }

  template <class T>
  T* get_component() const { return object_->get_component<T>(); }

  // Lifecycle hooks, in the order the engine calls them.
  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_start() {}
  virtual void on_physics_step() {}
  virtual void on_frame() {}
  virtual void on_late_frame() {}
  virtual void on_trigger_enter(Collider&) {}
  virtual void on_overlay(Overlay&) {}
  virtual void on_disable() {}
  virtual void on_destroy() {}

  // Scheduled calls by name (scaled game time). Use HS_INVOKE(Method, delay) so the name
  // is the method's own. They keep running while the object is inactive.
  void invoke_named(std::string name, std::function<void()> fn, float delay, float repeat = -1);
  void cancel_invoke(std::string_view name);
  void cancel_invoke();
  bool is_invoking(std::string_view name) const;

  // Routines by name. Starting on an inactive object logs a warning and does nothing.
  // Use HS_START_ROUTINE(Method, args...) and HS_STOP_ROUTINE(Method).
  bool start_routine(std::string name, Routine routine);
  void stop_routine(std::string_view name);
  void stop_all_routines();
  bool is_routine_running(std::string_view name) const;

  // Declares a receiver for messages of this name.
  void receive(std::string name, std::function<void(const MessageArg&)> fn);
  bool has_receiver(std::string_view name) const;
  void deliver(std::string_view name, const MessageArg& arg);

 private:
  friend class SceneObject;
  friend class Engine;
  friend class ComponentIndex;
  SceneObject* object_ = nullptr;
  std::uint64_t serial_ = 0;  // the order components were added, over all objects
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enable_notified_ = false;  // on_enable ran and on_disable has not yet
  bool dead_ = false;             // destroyed; freed once the engine's lists dropped it
  bool runnable_ = false;         // started, enabled and active: per-frame hooks run
  unsigned hooks_ = kHookAll;
  std::vector<std::pair<std::string, std::function<void(const MessageArg&)>>> receivers_;
};

template <class T>
constexpr unsigned hook_mask_of() {
  unsigned mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::on_physics_step), void (Component::*)()>) mask |= kHookPhysics;
  if constexpr (!std::is_same_v<decltype(&T::on_frame), void (Component::*)()>) mask |= kHookFrame;
  if constexpr (!std::is_same_v<decltype(&T::on_late_frame), void (Component::*)()>) mask |= kHookLate;
  if constexpr (!std::is_same_v<decltype(&T::on_overlay), void (Component::*)(Overlay&)>) mask |= kHookOverlay;
  return mask;
}

}  // namespace hs

#define HS_INVOKE(method, delay) invoke_named(#method, [this] { method(); }, (delay))
#define HS_INVOKE_REPEATING(method, delay, rate) \
  invoke_named(#method, [this] { method(); }, (delay), (rate))
#define HS_CANCEL_INVOKE(method) cancel_invoke(#method)
#define HS_IS_INVOKING(method) is_invoking(#method)
// Declares a message receiver whose name is the method's own: HS_RECEIVE(ApplyDamage, as_float)
#define HS_RECEIVE(method, conversion) \
  receive(#method, [this](const ::hs::MessageArg& arg) { method(arg.conversion()); })
#define HS_RECEIVE_NOARG(method) receive(#method, [this](const ::hs::MessageArg&) { method(); })
