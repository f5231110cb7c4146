#pragma once
// Internals of the physics facility: the Bullet world behind physics.h. Only the physics
// sources and benchmarks that compare with raw Bullet include this header.
//
// Sections: collision roles and groups · per-collider and per-body state · PhysicsWorld
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/physics/physics.h"

namespace hs {
namespace physics_detail {

// What part a collider plays decides which pairs Bullet tests at all:
//  fixed      never moved since it entered the world (scenery, terrain)
//  moving     moved by code (animals, characters, kinematic parts)
//  passenger  part of a Rigidbody's shape; in the world only for rays and triggers
//  body       the compound shape of a Rigidbody (not a collider; rays never see it)
//  trigger_*  triggers, fixed or moving
// Contacts only matter where a rigid body is involved; trigger overlaps only where at least
// one side moves. Everything else is never paired, so a scene of still scenery costs nothing.
enum class Role {
  fixed,
  moving,
  passenger,
  body_dynamic,
  body_kinematic,
  trigger_fixed,
  trigger_moving
};

constexpr int kGroupFixed = 1;
constexpr int kGroupMoving = 2;
constexpr int kGroupPassenger = 4;
constexpr int kGroupBody = 8;
constexpr int kGroupTriggerFixed = 16;
constexpr int kGroupTriggerMoving = 32;

constexpr int group_of(Role r) {
  switch (r) {
    case Role::fixed:
      return kGroupFixed;
    case Role::moving:
      return kGroupMoving;
    case Role::passenger:
      return kGroupPassenger;
    case Role::body_dynamic:
    case Role::body_kinematic:
      return kGroupBody;
    case Role::trigger_fixed:
      return kGroupTriggerFixed;
    case Role::trigger_moving:
      return kGroupTriggerMoving;
  }
  return 0;
}

constexpr int mask_of(Role r) {
  switch (r) {
    case Role::fixed:
      return kGroupBody | kGroupTriggerMoving;
    case Role::moving:
      return kGroupBody | kGroupTriggerFixed | kGroupTriggerMoving;
    case Role::passenger:
      return kGroupTriggerFixed | kGroupTriggerMoving;
    case Role::body_dynamic:
      return kGroupFixed | kGroupMoving | kGroupBody;
    case Role::body_kinematic:
      return kGroupBody;
    case Role::trigger_fixed:
      return kGroupMoving | kGroupPassenger | kGroupTriggerMoving;
    case Role::trigger_moving:
      return kGroupFixed | kGroupMoving | kGroupPassenger | kGroupTriggerFixed |
             kGroupTriggerMoving;
  }
  return 0;
}

struct ColliderState {
  std::unique_ptr<btCollisionShape> shape;
  btCollisionObject object;
  Role role = Role::fixed;
  Vec3 shape_scale{1, 1, 1};
  std::uint64_t synced_stamp = 0;
  size_t index = 0;            // place in the world's collider list
  Rigidbody* owner = nullptr;  // the body this passenger belongs to
  bool role_dirty = false;     // re-evaluate the role at the next sync
  bool shape_dirty = false;    // rebuild the shape at the next sync
};

struct BodyState {
  std::unique_ptr<btCompoundShape> shape;
  // Shapes the body owns: stand-ins for meshes, or a small sphere when it has no collider.
  std::vector<std::unique_ptr<btCollisionShape>> own_shapes;
  std::unique_ptr<btRigidBody> body;
  btVector3 centre_offset{0, 0, 0};  // centre of mass in the object's frame (unscaled)
  std::uint64_t written_stamp = 0;   // the object's stamp after our last write-back
  std::uint64_t parts_stamp = 0;     // newest stamp of the passengers below the object
  size_t index = 0;
  bool shape_dirty = true;
  bool in_world = false;
};

Collider* collider_of(const btCollisionObject* object);
btVector3 to_bt(Vec3 v);
Vec3 to_hs(const btVector3& v);
btQuaternion to_bt(Quat q);
Quat to_hs(const btQuaternion& q);

}  // namespace physics_detail

class PhysicsWorld final : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  void on_physics_step(Engine& engine, float fixed_delta) override;

  // Brings colliders and kinematic bodies to their transforms where anything moved.
  void sync();
  btDiscreteDynamicsWorld& bullet() { return *world_; }
  void set_gravity(Vec3 g);

  // Used by the components.
  void add(Collider& c);
  void remove(Collider& c);
  void add(Rigidbody& b);
  void remove(Rigidbody& b);
  void mark_dirty() { dirty_ = true; }
  void collider_shape_changed(Collider& c);
  void rebuild_body_shape(Rigidbody& b);
  void refresh_body_settings(Rigidbody& b);
  static btTransform pose_of(const Collider& c);
  static const btCollisionShape* shape_of(const Collider& c) {
    return c.state_ ? c.state_->shape.get() : nullptr;
  }

 private:
  using Pair = std::pair<const Collider*, const Collider*>;
  physics_detail::Role choose_role(const Collider& c, Rigidbody*& owner) const;
  void insert(Collider& c);
  void extract(Collider& c);
  void sync_collider(Collider& c);
  void sync_body(Rigidbody& b);
  void rebuild_shape(Collider& c, Vec3 scale);
  void mark_subtree_roles_dirty(SceneObject& root);
  void write_back_bodies();
  void report_trigger_overlaps();
  void forget_pairs_of(const Collider& c);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::set<Pair> overlaps_;
  std::uint64_t synced_epoch_ = ~0ull;
  bool dirty_ = true;
  bool stepping_ = false;
};

}  // namespace hs
