#pragma once
// The engine: scenes, objects, time, the frame loop, scheduled calls and routines.
//
// Sections: Time · EngineSystem · Scene and build list · Template · Engine
//
// One Engine::frame(real_dt) runs, in order:
//  1 time   2 input   3 physics steps (pending starts, on_physics_step, world step, triggers)
//  4 pending starts, on_frame   (systems' on_after_frame: animation, navigation, tweens)
//  5 systems' on_poll, due scheduled calls, due routines   6 on_late_frame
//  7 render, on_overlay, end-of-frame routines   8 destruction, scene loads
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/component_index.h"
#include "platform/core/object.h"

namespace hs {

// ---------------------------------------------------------------------------------------
struct Time {
  float time_scale = 1.0f;       // one global, many writers, last writer wins
  float delta = 0.0f;            // scaled frame time
  float unscaled_delta = 0.0f;   // real frame time (clamped)
  double time = 0.0;             // scaled game time since start
  double real_time = 0.0;        // real time since start
  float fixed_delta = 0.02f;     // physics step length
  std::uint64_t frame_count = 0;
  bool in_physics_step = false;
  float max_frame_delta = 0.1f;  // a frame never advances more than this
  int max_steps_per_frame = 8;
};

// ---------------------------------------------------------------------------------------
// Facilities that need a place in the frame (physics, navigation, animation, tweens,
// input, web polling, ad SDK events, rendering) register one of these.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void on_input(Engine&) {}
  virtual void on_physics_step(Engine&, float /*fixed_delta*/) {}
  virtual void on_after_frame(Engine&) {}
  virtual void on_poll(Engine&) {}
  virtual void on_render(Engine&) {}
  // Called just before an object is freed, so facilities drop what they hold for it.
  virtual void on_object_destroyed(Engine&, SceneObject&) {}
};

// ---------------------------------------------------------------------------------------
class Scene {
 public:
  Scene(std::string name, int build_index) : name_(std::move(name)), build_index_(build_index) {}
  const std::string& name() const { return name_; }
  int build_index() const { return build_index_; }
  bool is_persistent() const { return build_index_ == kPersistentIndex; }
  const std::vector<SceneObject*>& roots() const { return roots_; }
  static constexpr int kPersistentIndex = -1;

 private:
  friend class Engine;
  std::string name_;
  int build_index_;
  std::vector<SceneObject*> roots_;
};

struct SceneDefinition {
  std::string name;
  std::function<void(Engine&, Scene&)> build;  // builds the scene's objects into it
};

// A background scene load. Progress climbs to 0.9 and waits there until activation is
// allowed; the scene then takes effect at the end of that frame.
struct AsyncLoad {
  std::string scene_name;
  bool additive = false;
  bool allow_activation = true;
  float progress = 0.0f;
  bool done = false;
};

// ---------------------------------------------------------------------------------------
// A named factory that builds an object tree; the engine places its root.
struct Template {
  std::string name;
  std::function<void(SceneObject& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

// ---------------------------------------------------------------------------------------
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this run (one at a time).
  static Engine& current();
  static bool has_current();

  void frame(float real_dt);
  void run_frames(int count, float real_dt) {
    for (int i = 0; i < count; ++i) frame(real_dt);
  }
  // Runs frames until `pred` holds or `max_frames` ran; returns whether it held.
  bool run_until(const std::function<bool()>& pred, int max_frames, float real_dt);

  Time& time() { return time_; }
  const Time& time() const { return time_; }

  // Systems ---------------------------------------------------------------------------
  template <class T>
  T& add_system(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_.push_back({std::type_index(typeid(T)), std::move(system)});
    return ref;
  }
  template <class T>
  T* system() const {
    for (auto& s : systems_)
      if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
    return nullptr;
  }
  void set_overlay(Overlay* overlay) { overlay_ = overlay; }
  Overlay* overlay() const { return overlay_; }

  // Objects ---------------------------------------------------------------------------
  // Creates an object under `parent` (or a root of the active scene).
  SceneObject& create_object(std::string name, SceneObject* parent = nullptr);
  SceneObject& instantiate(const Template& t, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
  SceneObject& instantiate(const Template& t, SceneObject* parent = nullptr);
  // Destroyed at the end of the frame, or after `delay` seconds of game time.
  void destroy(SceneObject* object, float delay = 0.0f);
  void destroy(Component* component);
  void keep_across_loads(SceneObject& object);

  // Lookups see only active objects in loaded scenes, in creation order.
  SceneObject* find(std::string_view name) const;
  SceneObject* find_with_tag(std::string_view tag) const;
  std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
  // By type, through the component index: only components that can be a T are visited.
  template <class T>
  T* find_component() const {
    std::vector<Component*> found = component_index_.find(typeid(T), &is_a<T>);
    return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
  }
  template <class T>
  std::vector<T*> find_components() const {
    std::vector<T*> out;
    for (Component* c : component_index_.find(typeid(T), &is_a<T>)) out.push_back(dynamic_cast<T*>(c));
    return out;
  }
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

  // Scenes ------------------------------------------------------------------------------
  void set_build_list(std::vector<SceneDefinition> scenes);
  int build_list_size() const { return static_cast<int>(build_list_.size()); }
  std::string scene_name_at(int build_index) const;
  int build_index_of(std::string_view name) const;
  // Takes effect at the end of the frame; replaces every scene but the persistent one.
  void load_scene(std::string_view name);
  void load_scene(int build_index);
  void load_scene_additive(std::string_view name);
  void unload_scene(std::string_view name);
  std::shared_ptr<AsyncLoad> load_scene_async(std::string_view name, bool additive = false);
  // Builds a scene at once (tests and start-up); replaces the loaded scenes.
  Scene& load_scene_now(std::string_view name);
  Scene* active_scene() const { return active_scene_; }
  std::string active_scene_name() const { return active_scene_ ? active_scene_->name() : ""; }
  std::vector<Scene*> loaded_scenes() const;
  Scene* find_scene(std::string_view name) const;
  Scene& persistent_scene() { return *persistent_; }

  // Used by components ------------------------------------------------------------------
  void schedule_invoke(Component& owner, std::string name, std::function<void()> fn, float delay,
                       float repeat);
  void cancel_invokes(const Component& owner, std::string_view name, bool all);
  bool has_invoke(const Component& owner, std::string_view name) const;
  bool start_routine(Component& owner, std::string name, Routine routine);
  void stop_routines(const Component& owner, std::string_view name, bool all);
  bool has_routine(const Component& owner, std::string_view name) const;

  // Used by SceneObject -----------------------------------------------------------------
  void component_attached(Component& c);
  void object_activation_changed(SceneObject& root_of_change, bool now_active);
  void component_enabled_changed(Component& c);

  // Tears every scene down (the program's shutdown and test teardown).
  void shutdown();
  // Asks the program to end after this frame (the menu's Exit button).
  void request_quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

 private:
  struct SystemEntry {
    std::type_index type;
    std::unique_ptr<EngineSystem> system;
  };
  struct Invocation {
    Component* owner;
    Handle owner_handle;
    std::string name;
    double due;
    float repeat;
    std::function<void()> fn;
    std::uint64_t seq;
    bool cancelled = false;
  };
  struct RoutineEntry {
    Component* owner;
    Handle owner_handle;
    std::string name;
    Routine::Handle handle;
    bool stopped = false;
    bool running = false;
  };
  struct PendingLoad {
    std::string name;
    enum Kind { replace, additive, unload } kind;
    std::shared_ptr<AsyncLoad> async;
  };
  struct DelayedDestroy {
    Handle object;
    double due;
  };

  friend class SceneObject;
  friend class Transform;
  // By index, not by iterator: a hook may install a facility on first use, which appends
  // to the list while it is being walked.
  template <class Fn>
  void for_each_system(Fn&& fn) {
    for (size_t i = 0; i < systems_.size(); ++i) fn(*systems_[i].system);
  }
  void begin_build();
  void end_build();
  void awaken(SceneObject& object);
  void awaken_component(Component& c);
  void notify_enable(Component& c);
  void notify_disable(Component& c);
  void run_pending_starts();
  void run_physics_steps();
  void run_frame_updates();
  void run_invocations();
  void run_routines(bool end_of_frame);
  bool routine_due(const RoutineEntry& r, bool end_of_frame) const;
  void resume(RoutineEntry& r);
  void purge_finished_routines();
  void process_destruction();
  void destroy_object_now(SceneObject& object);
  void compact_dead();
  template <class Hook>
  void dispatch(const std::vector<Component*>& list, Hook hook);
  static void refresh_runnable(Component& c);
  void process_scene_loads();
  void advance_async_loads();
  Scene& build_scene(int build_index, bool replace);
  void unload_scene_now(Scene& scene);
  void register_root(SceneObject& object, Scene* scene);
  void unregister_root(SceneObject& object);

  template <class T>
  static bool is_a(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
  }

  Time time_;
  std::vector<SystemEntry> systems_;
  ComponentIndex component_index_;
  std::uint64_t next_object_serial_ = 0;
  std::uint64_t next_component_serial_ = 0;
  Overlay* overlay_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  // Components in creation order, one list per per-frame hook; compacted at the end of frames.
  std::vector<Component*> physics_list_, frame_list_, late_list_, overlay_list_;
  std::vector<Handle> pending_starts_;
  std::vector<Invocation> invocations_;
  std::uint64_t invoke_seq_ = 0;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<Handle> destroy_queue_;
  std::vector<Handle> component_destroy_queue_;
  std::vector<DelayedDestroy> delayed_destroys_;
  std::vector<SceneObject*> build_batch_;
  int build_depth_ = 0;
  std::vector<SceneDefinition> build_list_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_scene_ = nullptr;
  Scene* building_scene_ = nullptr;
  double physics_accumulator_ = 0.0;
  std::vector<PendingLoad> pending_loads_;
  std::vector<std::shared_ptr<AsyncLoad>> async_loads_;
  bool in_frame_ = false;
  bool shutting_down_ = false;
  bool quit_requested_ = false;
};

// Shorthands for game code.
inline Time& time() { return Engine::current().time(); }

}  // namespace hs
