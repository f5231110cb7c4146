// Rigid bodies: the component, and its Bullet body, a compound of the colliders it carries.
//
// Sections: the component · bodies in and out of the world · shape and settings · sync and
//           write-back
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"

namespace hs {
using namespace physics_detail;

namespace {
// Engines usually express drag as "lose this fraction of velocity per second"; Bullet's
// damping is the fraction lost per second as a power of the step, so convert once.
float bullet_damping(float drag) {
  return clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 1.0f);
}

btRigidBody* live_body(const std::unique_ptr<BodyState>& st) {
  return st && st->in_world ? st->body.get() : nullptr;
}
}  // namespace

// The component -------------------------------------------------------------------------------
Rigidbody::Rigidbody(float mass) : mass_(std::max(mass, 1e-6f)) {}

Rigidbody::~Rigidbody() {
  if (state_)
    if (auto* w = engine().system<PhysicsWorld>()) w->remove(*this);
}

void Rigidbody::on_enable() {
  physics::install(engine()).add(*this);
}

void Rigidbody::on_disable() {
  if (auto* w = engine().system<PhysicsWorld>()) w->remove(*this);
}

void Rigidbody::set_mass(float mass) {
  mass_ = std::max(mass, 1e-6f);
  if (state_) physics::install(engine()).refresh_body_settings(*this);
}

void Rigidbody::set_drag(float drag) {
  drag_ = std::max(drag, 0.0f);
  if (state_) physics::install(engine()).refresh_body_settings(*this);
}

void Rigidbody::set_angular_drag(float drag) {
  angular_drag_ = std::max(drag, 0.0f);
  if (state_) physics::install(engine()).refresh_body_settings(*this);
}

void Rigidbody::set_use_gravity(bool use) {
  use_gravity_ = use;
  if (state_) physics::install(engine()).refresh_body_settings(*this);
}

void Rigidbody::set_kinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  if (state_) physics::install(engine()).rebuild_body_shape(*this);
}

Vec3 Rigidbody::velocity() const {
  btRigidBody* b = live_body(state_);
  return b ? to_hs(b->getLinearVelocity()) : velocity_;
}

void Rigidbody::set_velocity(Vec3 v) {
  velocity_ = v;
  if (btRigidBody* b = live_body(state_); b && !kinematic_) {
    b->setLinearVelocity(to_bt(v));
    b->activate(true);
  }
}

Vec3 Rigidbody::angular_velocity() const {
  btRigidBody* b = live_body(state_);
  return b ? to_hs(b->getAngularVelocity()) : angular_velocity_;
}

void Rigidbody::set_angular_velocity(Vec3 w) {
  angular_velocity_ = w;
  if (btRigidBody* b = live_body(state_); b && !kinematic_) {
    b->setAngularVelocity(to_bt(w));
    b->activate(true);
  }
}

// Forces act on bodies in the world that the simulation moves; a kinematic body or one
// whose object is inactive ignores them, as engines do.
void Rigidbody::add_force(Vec3 force, ForceMode mode) {
  btRigidBody* b = live_body(state_);
  if (!b || kinematic_) return;
  const btVector3 f = to_bt(force);
  switch (mode) {
    case ForceMode::force:
      b->applyCentralForce(f);
      break;
    case ForceMode::acceleration:
      b->applyCentralForce(f * mass_);
      break;
    case ForceMode::impulse:
      b->applyCentralImpulse(f);
      break;
    case ForceMode::velocity_change:
      b->setLinearVelocity(b->getLinearVelocity() + f);
      break;
  }
  b->activate(true);
}

void Rigidbody::add_torque(Vec3 torque, ForceMode mode) {
  btRigidBody* b = live_body(state_);
  if (!b || kinematic_) return;
  const btVector3 t = to_bt(torque);
  const btMatrix3x3 inertia = b->getInvInertiaTensorWorld().inverse();
  switch (mode) {
    case ForceMode::force:
      b->applyTorque(t);
      break;
    case ForceMode::acceleration:
      b->applyTorque(inertia * t);
      break;
    case ForceMode::impulse:
      b->applyTorqueImpulse(t);
      break;
    case ForceMode::velocity_change:
      b->setAngularVelocity(b->getAngularVelocity() + t);
      break;
  }
  b->activate(true);
}

bool Rigidbody::is_sleeping() const {
  btRigidBody* b = live_body(state_);
  return b && b->getActivationState() == ISLAND_SLEEPING;
}

// Bodies in and out of the world ------------------------------------------------------------
void PhysicsWorld::add(Rigidbody& b) {
  if (b.state_) return;
  b.state_ = std::make_unique<BodyState>();
  b.state_->index = bodies_.size();
  bodies_.push_back(&b);
  // The colliders below become its parts at once, so the body is whole from the start.
  mark_subtree_roles_dirty(b.object());
  b.object().walk_mut([this](SceneObject& o) {
    for (Collider* c : o.get_components<Collider>())
      if (c->state_ && c->state_->role_dirty) {
        c->state_->role_dirty = false;
        extract(*c);
        insert(*c);
      }
  });
  rebuild_body_shape(b);
}

void PhysicsWorld::remove(Rigidbody& b) {
  if (!b.state_) return;
  BodyState& st = *b.state_;
  if (st.in_world) {
    b.velocity_ = to_hs(st.body->getLinearVelocity());
    b.angular_velocity_ = to_hs(st.body->getAngularVelocity());
    world_->removeRigidBody(st.body.get());
  }
  // Its parts become free colliders again at the next sync.
  for (Collider* c : colliders_)
    if (c->state_->owner == &b) {
      c->state_->owner = nullptr;
      c->state_->role_dirty = true;
    }
  const size_t i = st.index;
  bodies_[i] = bodies_.back();
  bodies_[i]->state_->index = i;
  bodies_.pop_back();
  b.state_.reset();
  dirty_ = true;
}

// Shape and settings ----------------------------------------------------------------------------
namespace {
// A dynamic body cannot collide as a triangle mesh; its box stands in.
std::unique_ptr<btCollisionShape> box_stand_in(const btCollisionShape& shape,
                                               const btTransform& local, btTransform& placed) {
  btVector3 lo, hi;
  shape.getAabb(local, lo, hi);
  placed = btTransform(btQuaternion::getIdentity(), (lo + hi) * 0.5f);
  return std::make_unique<btBoxShape>((hi - lo) * 0.5f);
}

// Moves the children so the body's origin is their volume-weighted centre; returns it.
btVector3 centre_children(btCompoundShape& compound) {
  btVector3 centre(0, 0, 0);
  btScalar total = 0;
  for (int i = 0; i < compound.getNumChildShapes(); ++i) {
    btVector3 lo, hi;
    compound.getChildShape(i)->getAabb(compound.getChildTransform(i), lo, hi);
    const btVector3 e = hi - lo;
    const btScalar volume = std::max(e.x() * e.y() * e.z(), btScalar(1e-9));
    centre += (lo + hi) * 0.5f * volume;
    total += volume;
  }
  centre /= total;
  for (int i = 0; i < compound.getNumChildShapes(); ++i) {
    btTransform t = compound.getChildTransform(i);
    t.setOrigin(t.getOrigin() - centre);
    compound.updateChildTransform(i, t, false);
  }
  compound.recalculateLocalAabb();
  return centre;
}

// Bodies thinner than this lose contact with a heightfield's triangles between steps.
constexpr btScalar kThinnest = 0.02f;

// A spent case is a few centimetres long: as a box it would sink into the ground. It rolls
// as a capsule along its longest side, no thinner than kThinnest, which Bullet keeps on a
// surface reliably (rays still see the exact collider).
std::unique_ptr<btCollisionShape> thin_stand_in(const btCollisionShape& shape) {
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * 0.5f;
  if (half[half.minAxis()] >= kThinnest) return nullptr;
  const int axis = half.maxAxis();
  const btScalar radius = std::max(
      half[(axis + 1) % 3] > half[(axis + 2) % 3] ? half[(axis + 1) % 3] : half[(axis + 2) % 3],
      kThinnest);
  const btScalar cylinder = std::max(2 * half[axis] - 2 * radius, btScalar(0));
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
  return std::make_unique<btCapsuleShape>(radius, cylinder);
}

// Bullet sweeps only convex bodies against fast motion, so a body of one collider placed at
// its origin (a spent case) is given that collider's shape itself rather than a compound.
btCollisionShape* body_shape(btCompoundShape& compound,
                             std::vector<std::unique_ptr<btCollisionShape>>& own, bool dynamic) {
  if (compound.getNumChildShapes() != 1) return &compound;
  const btTransform& t = compound.getChildTransform(0);
  btCollisionShape* only = compound.getChildShape(0);
  const bool at_origin = t.getOrigin().length2() < 1e-10f &&
                         t.getRotation().angle(btQuaternion::getIdentity()) < 1e-4f;
  if (!only->isConvex() || !at_origin) return &compound;
  if (dynamic)
    if (auto stand_in = thin_stand_in(*only)) {
      own.push_back(std::move(stand_in));
      return own.back().get();
    }
  return only;
}

// A spent case moves several times its own size in one step and would pass through the
// ground's surface between two steps; Bullet sweeps a sphere for bodies that move further
// than their own half size in a step.
void enable_sweeps(btRigidBody& body) {
  btVector3 lo, hi;
  body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * 0.5f;
  const btScalar smallest = std::max(half[half.minAxis()], btScalar(1e-3));
  body.setCcdMotionThreshold(smallest);
  body.setCcdSweptSphereRadius(smallest * 0.9f);
}

btTransform object_frame(const Transform& t) {
  return btTransform(to_bt(t.rotation()), to_bt(t.position()));
}
}  // namespace

void PhysicsWorld::rebuild_body_shape(Rigidbody& b) {
  BodyState& st = *b.state_;
  if (st.in_world) world_->removeRigidBody(st.body.get());
  st.in_world = false;
  const bool dynamic = !b.kinematic_;
  const btTransform frame = object_frame(b.transform());
  const btTransform inverse = frame.inverse();
  auto compound = std::make_unique<btCompoundShape>(false);
  std::vector<std::unique_ptr<btCollisionShape>> own;
  for (Collider* c : colliders_) {
    if (c->state_->owner != &b) continue;
    btTransform local = inverse * pose_of(*c);
    btCollisionShape* shape = c->state_->shape.get();
    if (dynamic && shape->isConcave()) {
      own.push_back(box_stand_in(*shape, local, local));
      shape = own.back().get();
    }
    compound->addChildShape(local, shape);
  }
  if (compound->getNumChildShapes() == 0) {
    own.push_back(std::make_unique<btSphereShape>(0.05f));
    compound->addChildShape(btTransform::getIdentity(), own.back().get());
  }
  st.centre_offset = centre_children(*compound);
  const btTransform pose = frame * btTransform(btQuaternion::getIdentity(), st.centre_offset);
  btCollisionShape* shape = body_shape(*compound, own, dynamic);
  if (!st.body) {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
    st.body = std::make_unique<btRigidBody>(info);
    st.body->setLinearVelocity(to_bt(b.velocity_));
    st.body->setAngularVelocity(to_bt(b.angular_velocity_));
  } else {
    st.body->setCollisionShape(shape);
  }
  st.shape = std::move(compound);
  st.own_shapes = std::move(own);
  st.body->setWorldTransform(pose);
  st.body->setInterpolationWorldTransform(pose);
  if (!dynamic) {
    st.body->setLinearVelocity(btVector3(0, 0, 0));
    st.body->setAngularVelocity(btVector3(0, 0, 0));
  }
  enable_sweeps(*st.body);
  // Round bodies would roll down every slope for ever; a little rolling friction stops them.
  st.body->setRollingFriction(0.05f);
  refresh_body_settings(b);
  const Role role = dynamic ? Role::body_dynamic : Role::body_kinematic;
  world_->addRigidBody(st.body.get(), group_of(role), mask_of(role));
  st.in_world = true;
  refresh_body_settings(b);  // adding a body resets its gravity to the world's
  st.body->forceActivationState(dynamic ? ACTIVE_TAG : DISABLE_DEACTIVATION);
  st.body->activate(true);
  st.shape_dirty = false;
  st.written_stamp = b.transform().world_change_stamp();
}

void PhysicsWorld::refresh_body_settings(Rigidbody& b) {
  if (!b.state_ || !b.state_->body) return;
  btRigidBody& body = *b.state_->body;
  const bool dynamic = !b.kinematic_;
  btVector3 inertia(0, 0, 0);
  if (dynamic) body.getCollisionShape()->calculateLocalInertia(b.mass_, inertia);
  body.setMassProps(dynamic ? b.mass_ : 0, inertia);
  // setMassProps marks massless bodies static; a kinematic body is moved by its transform.
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (!dynamic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  body.updateInertiaTensor();
  body.setDamping(bullet_damping(b.drag_), bullet_damping(b.angular_drag_));
  const bool gravity = b.use_gravity_ && dynamic;
  body.setFlags(gravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                        : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(gravity ? world_->getGravity() : btVector3(0, 0, 0));
  if (dynamic) body.activate(true);
}

// Sync and write-back ------------------------------------------------------------------------
void PhysicsWorld::sync_body(Rigidbody& b) {
  BodyState& st = *b.state_;
  if (st.shape_dirty) {
    rebuild_body_shape(b);
    return;
  }
  const std::uint64_t stamp = b.transform().world_change_stamp();
  if (stamp == st.written_stamp) return;
  // Moved by code: a kinematic body follows (Bullet derives its velocity from the move, so
  // it pushes what it meets); a simulated one is placed there.
  const btTransform pose =
      object_frame(b.transform()) * btTransform(btQuaternion::getIdentity(), st.centre_offset);
  st.body->setWorldTransform(pose);
  if (!b.kinematic_) {
    st.body->setInterpolationWorldTransform(pose);
    st.body->activate(true);
  }
  world_->updateSingleAabb(st.body.get());
  st.written_stamp = stamp;
}

namespace {
// A heightfield is a surface: a small body that slides over it fast can end a step below
// it and then falls for ever. The ground of a terrain is solid all the way down, so a body
// whose centre ends below the surface is put back on top.
void keep_above_terrain(btRigidBody& body) {
  const Terrain* t = Terrain::active();
  const TerrainCollider* solid = t ? t->get_component<TerrainCollider>() : nullptr;
  if (!solid || !solid->in_world()) return;
  btTransform pose = body.getWorldTransform();
  const Vec3 c = to_hs(pose.getOrigin());
  const Bounds area = t->bounds();
  if (c.x < area.min().x || c.x > area.max().x || c.z < area.min().z || c.z > area.max().z) return;
  const float ground = t->sample_height(c);
  if (c.y >= ground) return;
  btVector3 lo, hi;
  body.getAabb(lo, hi);
  pose.setOrigin(btVector3(c.x, ground + (hi.y() - lo.y()) * 0.5f, c.z));
  body.setWorldTransform(pose);
  body.setInterpolationWorldTransform(pose);
  btVector3 v = body.getLinearVelocity();
  if (v.y() < 0) v.setY(0);
  body.setLinearVelocity(v);
}
}  // namespace

void PhysicsWorld::write_back_bodies() {
  for (Rigidbody* b : bodies_) {
    BodyState& st = *b->state_;
    if (!st.in_world || b->kinematic_ || !st.body->isActive()) continue;
    const btVector3 w = st.body->getAngularVelocity();
    const btScalar spin = w.length();
    if (spin > b->max_angular_velocity_ && spin > 0)
      st.body->setAngularVelocity(w * (b->max_angular_velocity_ / spin));
    keep_above_terrain(*st.body);
    const btTransform& t = st.body->getWorldTransform();
    const Quat rot = to_hs(t.getRotation());
    b->transform().set_position(to_hs(t.getOrigin() - t.getBasis() * st.centre_offset));
    b->transform().set_rotation(rot);
    st.written_stamp = b->transform().world_change_stamp();
  }
}

}  // namespace hs
