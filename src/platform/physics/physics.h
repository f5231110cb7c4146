#pragma once
// Physics: layers and masks, colliders, triggers, rigid bodies, the character body, terrain
// and ray casts. Built on Bullet, which stays behind this header.
//
// Sections: Layers and masks · Bounds · Collider and its shapes · Terrain · Rigidbody ·
//           CharacterBody · Ray casts · Installing the world
//
// How it fits the frame: the physics world is an EngineSystem. In every fixed step, after
// every component's on_physics_step, it brings moved colliders to their objects' poses,
// steps Bullet by the fixed step, writes rigid bodies back to their transforms and then
// reports new trigger overlaps. Queries between steps first bring moved colliders up to
// date, so a ray always sees objects where their transforms put them.
//
// Trigger events: when a collider starts to overlap a trigger, both sides hear of it once:
// the components on the trigger's object get on_trigger_enter(other collider) and the
// components on the other collider's object get on_trigger_enter(trigger). Two colliders
// that never move (no Rigidbody, no CharacterBody, never moved by code) do not report each
// other, so a scene's static triggers stay quiet at load. Disabling either
// side ends the overlap; enabling it again while they still overlap reports it again.
// Callbacks run after Bullet's step, never inside it, so they may create, destroy, enable
// and disable freely.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"

class btCollisionShape;

namespace hs {

class PhysicsWorld;
class Rigidbody;
class Terrain;
namespace physics_detail {
struct ColliderState;
struct BodyState;
}  // namespace physics_detail

// ---------------------------------------------------------------------------------------
// Layers and masks. An object's layer (0..31) is its colliders' layer; a mask has one bit
// per layer.
namespace physics {
constexpr int kLayerCount = 32;
constexpr std::uint32_t layer_bit(int layer) {
  return 1u << static_cast<unsigned>(layer);
}
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
// Layer 2 holds what rays should pass through (trigger volumes, the player's own parts).
constexpr int kIgnoreRaycastLayer = 2;
// The engine's default layers: every layer but layer 2.
constexpr std::uint32_t kDefaultLayers = ~layer_bit(kIgnoreRaycastLayer);
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Positions and directions from game code are checked before they reach Bullet, whose
// trees a single NaN would corrupt for good.
inline bool is_finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace physics

// ---------------------------------------------------------------------------------------
// An axis-aligned box in world space.
struct Bounds {
  Vec3 center;
  Vec3 size;
  Vec3 extents() const { return size * 0.5f; }
  Vec3 min() const { return center - extents(); }
  Vec3 max() const { return center + extents(); }
  bool contains(Vec3 p) const;
  static Bounds from_min_max(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, hi - lo}; }
};

// ---------------------------------------------------------------------------------------
// Collider: a shape that follows its object's transform. Tag and layer are the object's.
// A collider on an object that has a Rigidbody (on itself or an ancestor) moves with that
// body; any other collider may be moved by moving its object.
class Collider : public Component {
 public:
  ~Collider() override;

  bool is_trigger() const { return trigger_; }
  void set_trigger(bool trigger);
  // Offset of the shape from the object's origin, in the object's local space.
  Vec3 center() const { return center_; }
  void set_center(Vec3 center);

  // World-space axis-aligned box around the shape as its object stands now.
  Bounds bounds() const;
  const std::string& tag() const { return object().tag(); }
  int layer() const { return object().layer(); }
  // The Rigidbody this collider moves with, if any (on its object or an ancestor).
  Rigidbody* attached_rigidbody() const;
  // Whether the collider takes part in physics now (enabled on an active object).
  bool in_world() const { return state_ != nullptr; }

  // Appends the shape as world-space triangles (for the navigation builder).
  virtual void append_triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const = 0;

  void on_enable() override;
  void on_disable() override;

 protected:
  Collider();
  // The Bullet shape for the object's current world scale (absolute values).
  virtual std::unique_ptr<btCollisionShape> make_shape(Vec3 world_scale) const = 0;
  // Call after a shape parameter changed, so the next query or step rebuilds the shape.
  void shape_changed();
  // World pose of the shape: the object's pose plus the scaled centre offset.
  virtual void world_pose(Vec3& position, Quat& rotation) const;

 private:
  friend class PhysicsWorld;
  bool trigger_ = false;
  bool moved_once_ = false;  // moved by code once, so treated as moving from then on
  Vec3 center_{};
  std::unique_ptr<physics_detail::ColliderState> state_;
};

class BoxCollider final : public Collider {
 public:
  explicit BoxCollider(Vec3 size = {1, 1, 1}, Vec3 center = {});
  Vec3 size() const { return size_; }
  void set_size(Vec3 size);
  void append_triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

 protected:
  std::unique_ptr<btCollisionShape> make_shape(Vec3 world_scale) const override;

 private:
  Vec3 size_;
};

class SphereCollider final : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f, Vec3 center = {});
  float radius() const { return radius_; }
  void set_radius(float radius);
  void append_triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

 protected:
  std::unique_ptr<btCollisionShape> make_shape(Vec3 world_scale) const override;

 private:
  float radius_;
};

// A capsule along one local axis (0 = X, 1 = Y, 2 = Z); `height` includes both caps.
class CapsuleCollider : public Collider {
 public:
  explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, int axis = 1,
                           Vec3 center = {});
  float radius() const { return radius_; }
  float height() const { return height_; }
  int axis() const { return axis_; }
  void set_radius(float radius);
  void set_height(float height);
  void append_triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

 protected:
  std::unique_ptr<btCollisionShape> make_shape(Vec3 world_scale) const override;
  // Radius and total height after the object's scale.
  float scaled_radius(Vec3 world_scale) const;
  float scaled_height(Vec3 world_scale) const;

 private:
  float radius_;
  float height_;
  int axis_;
};

// A triangle mesh in the object's local space. Meshes do not move well in any engine: use
// them for scenery; a mesh under a non-kinematic Rigidbody collides as its bounding box.
struct MeshData {
  std::vector<Vec3> vertices;
  std::vector<int> indices;  // three per triangle
};

class MeshCollider final : public Collider {
 public:
  explicit MeshCollider(std::shared_ptr<const MeshData> mesh);
  const MeshData& mesh() const { return *mesh_; }
  void append_triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

 protected:
  std::unique_ptr<btCollisionShape> make_shape(Vec3 world_scale) const override;

 private:
  std::shared_ptr<const MeshData> mesh_;
};

// The collider of the Terrain component on the same object.
class TerrainCollider final : public Collider {
 public:
  TerrainCollider();
  void append_triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
  // The terrain beside it appeared or changed: the shape is rebuilt before the next use.
  void terrain_changed() { shape_changed(); }
  void on_start() override;

 protected:
  std::unique_ptr<btCollisionShape> make_shape(Vec3 world_scale) const override;
  void world_pose(Vec3& position, Quat& rotation) const override;

 private:
  const Terrain* terrain() const;
};

// ---------------------------------------------------------------------------------------
// Terrain: a square heightfield whose corner sits at its object's position (terrains are
// never rotated or scaled). Heights are metres above that corner.
struct TerrainData {
  int resolution = 0;          // samples per side, e.g. 513
  Vec3 size{1000, 0, 1000};    // x: width, z: length (y is ignored)
  std::vector<float> heights;  // resolution² values, row by row along +z, each along +x
  float min_height = 0, max_height = 0;

  // Samples `height(x, z)` (local metres) on the grid; `resolution` is clamped to >= 2.
  template <class Fn>
  static TerrainData from_function(int resolution, Vec3 size, Fn&& height);
  void update_range();
  float sample(int ix, int iz) const { return heights[static_cast<size_t>(iz) * resolution + ix]; }
  float cell_x() const { return size.x / static_cast<float>(resolution - 1); }
  float cell_z() const { return size.z / static_cast<float>(resolution - 1); }
  // Height at local (x, z), on the same two triangles per cell the collider uses; clamped to
  // the edge outside the terrain.
  float height_at_local(float x, float z) const;
};

class Terrain final : public Component {
 public:
  explicit Terrain(TerrainData data);
  explicit Terrain(std::shared_ptr<const TerrainData> data);

  // The terrain enabled last that is still active and enabled, or null.
  static Terrain* active();

  const TerrainData& data() const { return *data_; }
  std::shared_ptr<const TerrainData> shared_data() const { return data_; }
  // World y of the surface below or above the world point (x and z are what count).
  float sample_height(Vec3 world_position) const;
  // World-space corner and the box the terrain covers.
  Vec3 origin() const;
  Bounds bounds() const;

  void on_enable() override;
  void on_disable() override;

 private:
  std::shared_ptr<const TerrainData> data_;
  static inline std::vector<Ref<Terrain>> enabled_{};
};

template <class Fn>
TerrainData TerrainData::from_function(int resolution, Vec3 size, Fn&& height) {
  TerrainData d;
  d.resolution = resolution < 2 ? 2 : resolution;
  d.size = size;
  d.heights.resize(static_cast<size_t>(d.resolution) * d.resolution);
  for (int iz = 0; iz < d.resolution; ++iz)
    for (int ix = 0; ix < d.resolution; ++ix)
      d.heights[static_cast<size_t>(iz) * d.resolution + ix] =
          static_cast<float>(height(ix * d.cell_x(), iz * d.cell_z()));
  d.update_range();
  return d;
}

// ---------------------------------------------------------------------------------------
// Rigidbody: moves its object by forces, gravity and contacts. Its shape is made of the
// non-trigger colliders on its object and its descendants (those under a deeper Rigidbody
// belong to that one). A kinematic body follows its transform and pushes others.
// Small things are kept from sinking into the ground: a body of one collider is swept
// against fast motion, one thinner than 4 cm collides as a capsule of that size (rays still
// see its exact collider), and a body that ends a step below the active terrain's surface
// is put back on top.
enum class ForceMode {
  force,            // continuous: mass-dependent, acts over the next step
  impulse,          // instant: mass-dependent
  acceleration,     // continuous: ignores mass
  velocity_change,  // instant: ignores mass
};

class Rigidbody final : public Component {
 public:
  explicit Rigidbody(float mass = 1.0f);
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void set_mass(float mass);
  // Drag slows the body by that fraction of its velocity per second (as engines usually do).
  float drag() const { return drag_; }
  void set_drag(float drag);
  float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float drag);
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool use);
  bool is_kinematic() const { return kinematic_; }
  void set_kinematic(bool kinematic);
  // Spin is capped (radians per second) so that wild torques do not blur a body.
  float max_angular_velocity() const { return max_angular_velocity_; }
  void set_max_angular_velocity(float v) { max_angular_velocity_ = v; }

  Vec3 velocity() const;
  void set_velocity(Vec3 v);
  Vec3 angular_velocity() const;  // radians per second, world axes
  void set_angular_velocity(Vec3 w);
  void add_force(Vec3 force, ForceMode mode = ForceMode::force);
  void add_torque(Vec3 torque, ForceMode mode = ForceMode::force);
  bool is_sleeping() const;
  // Whether the body takes part in physics now (enabled on an active object).
  bool in_world() const { return state_ != nullptr; }

  void on_enable() override;
  void on_disable() override;

 private:
  friend class PhysicsWorld;
  float mass_;
  float drag_ = 0.0f;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool kinematic_ = false;
  float max_angular_velocity_ = 7.0f;
  // Held while the body is not in the world, and handed over when it enters.
  Vec3 velocity_{}, angular_velocity_{};
  std::unique_ptr<physics_detail::BodyState> state_;
};

// ---------------------------------------------------------------------------------------
// CharacterBody: an upright capsule moved by code. `move` slides along what it meets; it
// is a collider itself, so triggers see it and rays hit it.
enum CollisionFlags : unsigned {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4,
};

class CharacterBody final : public CapsuleCollider {
 public:
  explicit CharacterBody(float radius = 0.5f, float height = 2.0f, Vec3 center = {});

  // Moves by `motion` (world metres), sliding along surfaces; returns where it collided.
  unsigned move(Vec3 motion);
  // Moves at `speed` (metres per second, horizontal) for this frame, with gravity.
  bool simple_move(Vec3 speed);
  // Touched ground during the last move.
  bool is_grounded() const { return grounded_; }
  unsigned collision_flags() const { return flags_; }
  // Velocity of the last move (its displacement over the frame time).
  Vec3 velocity() const { return velocity_; }

  // Surfaces steeper than this (degrees) are walls, not ground.
  float slope_limit = 45.0f;
  // Ledges up to this height are stepped onto.
  float step_offset = 0.3f;
  // The capsule keeps this gap to what it touches, so it never starts a move stuck.
  float skin_width = 0.02f;

 protected:
  // A character stands upright whatever its object's rotation.
  void world_pose(Vec3& position, Quat& rotation) const override;

 private:
  Vec3 slide(Vec3 position, Vec3 motion, bool vertical_pass, unsigned& flags) const;
  bool grounded_ = false;
  unsigned flags_ = kCollidedNone;
  Vec3 velocity_{};
  float fall_speed_ = 0.0f;
};

// ---------------------------------------------------------------------------------------
// Ray casts against the current engine's physics world.
struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;  // valid during the frame of the cast; keep the Refs instead
  Ref<Collider> collider_ref;
  Ref<SceneObject> object;
  Transform& transform() const { return collider->transform(); }
  Rigidbody* rigidbody() const { return collider ? collider->attached_rigidbody() : nullptr; }
};

namespace physics {

// Whether a ray may end on a trigger collider. Engines let rays hit triggers unless told
// otherwise; put trigger volumes on layer 2 to keep them out of aim and bullets.
enum class Triggers { hit, ignore };

// The first collider on the ray within `max_distance`, in the layers of `mask`. A collider
// that contains the origin is not hit.
std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance = kInfinity,
                                  std::uint32_t mask = kDefaultLayers,
                                  Triggers triggers = Triggers::hit);
// Every collider on the ray, once each, nearest first.
std::vector<RaycastHit> raycast_all(Vec3 origin, Vec3 direction, float max_distance = kInfinity,
                                    std::uint32_t mask = kDefaultLayers,
                                    Triggers triggers = Triggers::hit);

Vec3 gravity();
void set_gravity(Vec3 g);

// Registers the physics world with the engine (idempotent). Colliders and bodies install
// it on first use, so a program need not call it; tests may, to be explicit.
PhysicsWorld& install(Engine& engine);

}  // namespace physics
}  // namespace hs
