// The physics world: Bullet's objects mirrored from the colliders and bodies, the fixed step,
// write-back of rigid bodies and trigger reports.
//
// Sections: conversions · world set-up · colliders in and out · sync · step · triggers
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace hs {
using namespace physics_detail;

// Conversions -------------------------------------------------------------------------------
namespace physics_detail {
Collider* collider_of(const btCollisionObject* object) {
  return object ? static_cast<Collider*>(object->getUserPointer()) : nullptr;
}
btVector3 to_bt(Vec3 v) {
  return {v.x, v.y, v.z};
}
Vec3 to_hs(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion to_bt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
Quat to_hs(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
}  // namespace physics_detail

namespace {
Vec3 abs_scale(Vec3 s) {
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

bool is_trigger_role(Role r) {
  return r == Role::trigger_fixed || r == Role::trigger_moving;
}
bool is_fixed_role(Role r) {
  return r == Role::fixed || r == Role::trigger_fixed;
}
}  // namespace

// World set-up ------------------------------------------------------------------------------
PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())) {
  world_->setGravity(btVector3(0, -9.81f, 0));
  // We update the boxes of what we move ourselves; still scenery is never touched again.
  world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
  // Objects are torn down before the systems, so this only catches stragglers.
  while (!bodies_.empty()) remove(*bodies_.back());
  while (!colliders_.empty()) remove(*colliders_.back());
}

btTransform PhysicsWorld::pose_of(const Collider& c) {
  Vec3 p;
  Quat r;
  c.world_pose(p, r);
  // A broken transform parks the shape far below the level instead of poisoning Bullet.
  if (!physics::is_finite(p) || !std::isfinite(r.x + r.y + r.z + r.w))
    return btTransform(btQuaternion::getIdentity(), btVector3(0, -1e6f, 0));
  return btTransform(to_bt(r), to_bt(p));
}

// Colliders in and out ----------------------------------------------------------------------
void PhysicsWorld::add(Collider& c) {
  if (c.state_) return;
  c.state_ = std::make_unique<ColliderState>();
  ColliderState& st = *c.state_;
  st.object.setUserPointer(&c);
  st.index = colliders_.size();
  colliders_.push_back(&c);
  rebuild_shape(c, abs_scale(c.transform().lossy_scale()));
  insert(c);
}

void PhysicsWorld::remove(Collider& c) {
  if (!c.state_) return;
  if (stepping_) log_error("physics: a collider left the world during the step");
  extract(c);
  forget_pairs_of(c);
  const size_t i = c.state_->index;
  colliders_[i] = colliders_.back();
  colliders_[i]->state_->index = i;
  colliders_.pop_back();
  c.state_.reset();
}

Role PhysicsWorld::choose_role(const Collider& c, Rigidbody*& owner) const {
  owner = nullptr;
  if (dynamic_cast<const CharacterBody*>(&c)) return Role::moving;
  Rigidbody* body = c.attached_rigidbody();
  bool carried = body != nullptr || c.moved_once_ ||
                 c.object().get_component_in_parent<CharacterBody>() != nullptr;
  if (c.is_trigger()) return carried ? Role::trigger_moving : Role::trigger_fixed;
  if (body) {
    owner = body;
    return Role::passenger;
  }
  return carried ? Role::moving : Role::fixed;
}

void PhysicsWorld::insert(Collider& c) {
  ColliderState& st = *c.state_;
  st.role = choose_role(c, st.owner);
  int flags = is_fixed_role(st.role) ? btCollisionObject::CF_STATIC_OBJECT
                                     : btCollisionObject::CF_KINEMATIC_OBJECT;
  if (is_trigger_role(st.role) || st.role == Role::passenger)
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  st.object.setCollisionFlags(flags);
  st.object.setWorldTransform(pose_of(c));
  st.synced_stamp = c.transform().world_change_stamp();
  world_->addCollisionObject(&st.object, group_of(st.role), mask_of(st.role));
  // Bullet revisits every awake object in each step. Colliders are placed by us (and their
  // boxes updated when they move), so they sleep; triggers stay awake, because Bullet only
  // tests a pair when one side is awake.
  st.object.forceActivationState(is_trigger_role(st.role) ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  if (st.owner && st.owner->state_) st.owner->state_->shape_dirty = true;
  dirty_ = true;
}

void PhysicsWorld::extract(Collider& c) {
  ColliderState& st = *c.state_;
  if (st.object.getBroadphaseHandle()) world_->removeCollisionObject(&st.object);
  Rigidbody* owner = st.owner;
  st.owner = nullptr;
  // The body must not keep pointing at a shape that may go away: rebuild it without this one.
  if (owner && owner->state_) rebuild_body_shape(*owner);
  dirty_ = true;
}

void PhysicsWorld::rebuild_shape(Collider& c, Vec3 scale) {
  ColliderState& st = *c.state_;
  const bool was_in = st.object.getBroadphaseHandle() != nullptr;
  if (was_in) extract(c);
  st.shape = c.make_shape(scale);
  st.object.setCollisionShape(st.shape.get());
  st.shape_scale = scale;
  if (was_in) insert(c);
}

void PhysicsWorld::collider_shape_changed(Collider& c) {
  if (!c.state_) return;
  c.state_->shape_dirty = true;
  dirty_ = true;
}

void PhysicsWorld::mark_subtree_roles_dirty(SceneObject& root) {
  root.walk_mut([](SceneObject& o) {
    for (Collider* c : o.get_components<Collider>())
      if (c->state_) c->state_->role_dirty = true;
  });
  dirty_ = true;
}

void PhysicsWorld::forget_pairs_of(const Collider& c) {
  for (auto it = overlaps_.begin(); it != overlaps_.end();)
    it = (it->first == &c || it->second == &c) ? overlaps_.erase(it) : std::next(it);
}

// Sync ----------------------------------------------------------------------------------------
void PhysicsWorld::sync() {
  if (!dirty_ && Transform::change_epoch() == synced_epoch_) return;
  dirty_ = false;
  for (size_t i = 0; i < colliders_.size(); ++i) sync_collider(*colliders_[i]);
  for (size_t i = 0; i < bodies_.size(); ++i) sync_body(*bodies_[i]);
  synced_epoch_ = Transform::change_epoch();
  dirty_ = false;
}

namespace {
// Newest change at or below `from` up to, not including, `stop`: how a passenger learns that
// it moved relative to its body rather than with it.
std::uint64_t stamp_below(const SceneObject* from, const SceneObject* stop) {
  std::uint64_t newest = 0;
  for (const SceneObject* o = from; o && o != stop; o = o->parent_object())
    newest = std::max(newest, o->transform().change_stamp());
  return newest;
}
}  // namespace

void PhysicsWorld::sync_collider(Collider& c) {
  ColliderState& st = *c.state_;
  if (st.role_dirty) {
    st.role_dirty = false;
    extract(c);
    insert(c);
  }
  const std::uint64_t stamp = c.transform().world_change_stamp();
  if (!st.shape_dirty && stamp == st.synced_stamp) return;
  if (!physics::is_finite(c.transform().position())) {
    // Keep it where it last was rather than poison Bullet's trees.
    log_warning("physics: \"" + c.name() + "\" was moved to a position that is not a number");
    st.synced_stamp = stamp;
    return;
  }
  const Vec3 scale = abs_scale(c.transform().lossy_scale());
  if (st.shape_dirty || !(scale == st.shape_scale)) {
    st.shape_dirty = false;
    rebuild_shape(c, scale);
  } else if (is_fixed_role(st.role)) {
    // It moved after all: from now on it is treated as moving.
    c.moved_once_ = true;
    extract(c);
    insert(c);
  } else {
    if (st.owner && st.owner->state_ &&
        stamp_below(&c.object(), &st.owner->object()) > st.synced_stamp)
      st.owner->state_->shape_dirty = true;
    st.object.setWorldTransform(pose_of(c));
    world_->updateSingleAabb(&st.object);
  }
  st.synced_stamp = stamp;
}

// Step ----------------------------------------------------------------------------------------
void PhysicsWorld::on_physics_step(Engine&, float fixed_delta) {
  sync();
  stepping_ = true;
  world_->stepSimulation(fixed_delta, 0, fixed_delta);
  stepping_ = false;
  write_back_bodies();
  sync();
  report_trigger_overlaps();
}

// Triggers ------------------------------------------------------------------------------------
namespace {
bool touching(const btPersistentManifold& m) {
  for (int j = 0; j < m.getNumContacts(); ++j)
    if (m.getContactPoint(j).getDistance() <= 0) return true;
  return false;
}

// Delivers one side of an event: the host's components hear that `other` entered.
void deliver(const Ref<Collider>& host, const Ref<Collider>& other) {
  Collider* h = host.get();
  if (!h) return;
  std::vector<Ref<Component>> listeners;
  for (auto& comp : h->object().components()) listeners.emplace_back(comp.get());
  for (auto& l : listeners) {
    Component* comp = l.get();
    Collider* o = other.get();
    if (!o || !host) return;
    if (comp && comp->started() && comp->is_active_and_enabled()) comp->on_trigger_enter(*o);
  }
}
}  // namespace

void PhysicsWorld::report_trigger_overlaps() {
  std::vector<Pair> now;
  const int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const Collider* a = collider_of(m->getBody0());
    const Collider* b = collider_of(m->getBody1());
    if (!a || !b || !(a->is_trigger() || b->is_trigger()) || !touching(*m)) continue;
    // The trigger side first, so that the trigger's own components hear first.
    const bool a_first = a->is_trigger() != b->is_trigger() ? a->is_trigger() : a < b;
    now.push_back(a_first ? Pair{a, b} : Pair{b, a});
  }
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());
  std::vector<Pair> fresh;
  std::set_difference(now.begin(), now.end(), overlaps_.begin(), overlaps_.end(),
                      std::back_inserter(fresh));
  overlaps_ = std::set<Pair>(now.begin(), now.end());
  if (fresh.empty()) return;
  // Callbacks may disable or destroy colliders: hold Refs and look each one up again.
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> events;
  events.reserve(fresh.size());
  for (auto& [a, b] : fresh)
    events.emplace_back(const_cast<Collider*>(a), const_cast<Collider*>(b));
  for (auto& [a, b] : events) {
    // A callback before this one may have taken either side out of the world.
    if (!a || !b || !a->in_world() || !b->in_world()) continue;
    deliver(a, b);
    if (!a || !b || !a->in_world() || !b->in_world()) continue;
    deliver(b, a);
  }
}

}  // namespace hs
