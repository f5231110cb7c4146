// The character body: an upright capsule that slides along what it meets, steps onto low
// ledges and reports ground.
//
// Sections: filters · sweeps and recovery · move
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/physics_world.h"

namespace hs {
using namespace physics_detail;

namespace {
// What stops a character: solid colliders that are not part of it.
bool blocks(const Collider* c, const CharacterBody& self) {
  return c && !c->is_trigger() && !c->transform().is_child_of(self.transform());
}

struct SweepFilter : btCollisionWorld::ClosestConvexResultCallback {
  const CharacterBody& self;
  btVector3 dir;
  SweepFilter(const CharacterBody& s, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), self(s), dir((to - from).normalized()) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blocks(collider_of(static_cast<const btCollisionObject*>(proxy->m_clientObject)), self);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    const btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                              r.m_hitNormalLocal;
    // A surface we are leaving does not stop us (we may start touching it).
    if (n.dot(dir) >= -1e-4f) return btScalar(1);
    return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
  }
};

struct Penetration : btCollisionWorld::ContactResultCallback {
  const CharacterBody& self;
  const btCollisionObject* probe;
  btVector3 push{0, 0, 0};
  Penetration(const CharacterBody& s, const btCollisionObject* p) : self(s), probe(p) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blocks(collider_of(static_cast<const btCollisionObject*>(proxy->m_clientObject)), self);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() >= -1e-3f) return 0;
    // The normal points from the second object to the first.
    const btVector3 out =
        a->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    const btVector3 step = out * -cp.getDistance();
    for (int i = 0; i < 3; ++i)
      if (std::fabs(step[i]) > std::fabs(push[i])) push[i] = step[i];
    return 0;
  }
};
}  // namespace

CharacterBody::CharacterBody(float radius, float height, Vec3 center)
    : CapsuleCollider(radius, height, 1, center) {}

void CharacterBody::world_pose(Vec3& position, Quat& rotation) const {
  rotation = Quat::identity();
  position = transform().position() + scale(transform().lossy_scale(), center());
}

// Sweeps and recovery --------------------------------------------------------------------------
namespace {
struct Sweep {
  bool hit = false;
  float fraction = 1;
  Vec3 normal;
};

Sweep sweep(PhysicsWorld& world, const CharacterBody& self, const btConvexShape& shape, Vec3 from,
            Vec3 to) {
  const btTransform a(btQuaternion::getIdentity(), to_bt(from)),
      b(btQuaternion::getIdentity(), to_bt(to));
  SweepFilter cb(self, a.getOrigin(), b.getOrigin());
  world.bullet().convexSweepTest(&shape, a, b, cb);
  Sweep s;
  if (cb.hasHit()) s = {true, cb.m_closestHitFraction, to_hs(cb.m_hitNormalWorld).normalized()};
  return s;
}

// Pushes the capsule out of anything it ended up inside (a moved wall, a spawn in a rock).
Vec3 recover(PhysicsWorld& world, const CharacterBody& self, const btCollisionShape& shape,
             Vec3 pos) {
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
  for (int i = 0; i < 4; ++i) {
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(pos)));
    Penetration cb(self, &probe);
    world.bullet().contactTest(&probe, cb);
    if (cb.push.length2() < 1e-8f) break;
    pos += to_hs(cb.push);
  }
  return pos;
}
}  // namespace

Vec3 CharacterBody::slide(Vec3 pos, Vec3 motion, bool vertical_pass, unsigned& flags) const {
  PhysicsWorld& world = physics::install(engine());
  const auto* shape = static_cast<const btConvexShape*>(PhysicsWorld::shape_of(*this));
  const float ground_cos = std::cos(slope_limit * kDeg2Rad);
  Vec3 remaining = motion;
  for (int i = 0; i < 4; ++i) {
    const float len = remaining.length();
    if (len < 1e-6f) break;
    const Vec3 dir = remaining / len;
    const Sweep s = sweep(world, *this, *shape, pos, pos + dir * (len + skin_width));
    if (!s.hit) {
      pos += remaining;
      break;
    }
    const float travel = clamp(s.fraction * (len + skin_width) - skin_width, 0.0f, len);
    pos += dir * travel;
    const bool ground = s.normal.y >= ground_cos;
    if (ground)
      flags |= kCollidedBelow;
    else if (s.normal.y < -0.5f)
      flags |= kCollidedAbove;
    else
      flags |= kCollidedSides;
    if (vertical_pass && (ground || s.normal.y < -0.5f))
      break;  // landed, or head against a ceiling
    remaining = dir * (len - travel);
    remaining -= s.normal * dot(remaining, s.normal);
    if (!vertical_pass && !ground)
      remaining.y = std::min(remaining.y, 0.0f);  // walls are not climbed
  }
  return pos;
}

// Move -------------------------------------------------------------------------------------------
unsigned CharacterBody::move(Vec3 motion) {
  if (!in_world()) {
    log_warning("CharacterBody on \"" + name() + "\" cannot move while it is disabled");
    return kCollidedNone;
  }
  if (!physics::is_finite(motion)) {
    log_warning("CharacterBody on \"" + name() +
                "\" was asked to move by a value that is not a number");
    return kCollidedNone;
  }
  PhysicsWorld& world = physics::install(engine());
  world.sync();
  Vec3 start;
  Quat unused;
  world_pose(start, unused);
  const Vec3 horizontal{motion.x, 0, motion.z};
  // Walking downhill leaves the ground a little every frame; a body that stood on ground
  // and is not rising looks a step further down, so it keeps to slopes instead of hopping.
  const float snap = grounded_ && motion.y <= 0 ? step_offset : 0.0f;
  auto attempt = [&](float step, unsigned& flags) {
    Vec3 pos = start;
    float lift = 0;
    if (step > 0) {
      unsigned ignored = 0;
      pos = slide(pos, {0, step, 0}, true, ignored);
      lift = pos.y - start.y;
    }
    pos = slide(pos, horizontal, false, flags);
    unsigned down = kCollidedNone;
    Vec3 landed = slide(pos, {0, motion.y - lift - snap, 0}, true, down);
    if (snap > 0 && !(down & kCollidedBelow)) {
      down = kCollidedNone;
      landed = slide(pos, {0, motion.y - lift, 0}, true, down);
    }
    flags |= down;
    return landed;
  };
  unsigned flags = kCollidedNone;
  Vec3 pos;
  const bool may_step = step_offset > 0 && horizontal.length_squared() > 1e-12f;
  if (may_step) {
    pos = attempt(step_offset, flags);
    // A step that did not end on ground would let the character climb walls: walk flat.
    if (!(flags & kCollidedBelow)) {
      flags = kCollidedNone;
      pos = attempt(0, flags);
    }
  } else {
    pos = attempt(0, flags);
  }
  pos = recover(world, *this, *PhysicsWorld::shape_of(*this), pos);
  // The ground of a terrain is solid all the way down: never end below its surface.
  const Terrain* t = Terrain::active();
  const TerrainCollider* solid = t ? t->get_component<TerrainCollider>() : nullptr;
  if (solid && solid->in_world()) {
    const Bounds b = t->bounds();
    const float half = scaled_height(transform().lossy_scale()) * 0.5f;
    const float floor = t->sample_height(pos) + half + skin_width * 0.5f;
    if (pos.x >= b.min().x && pos.x <= b.max().x && pos.z >= b.min().z && pos.z <= b.max().z &&
        pos.y < floor - skin_width) {
      pos.y = floor;
      flags |= kCollidedBelow;
    }
  }
  transform().set_position(pos - scale(transform().lossy_scale(), center()));
  const float dt = hs::time().delta;
  velocity_ = dt > 0 ? (pos - start) / dt : Vec3{};
  flags_ = flags;
  grounded_ = (flags & kCollidedBelow) != 0;
  return flags;
}

bool CharacterBody::simple_move(Vec3 speed) {
  const float dt = hs::time().delta;
  if (grounded_) fall_speed_ = 0;
  fall_speed_ += physics::gravity().y * dt;
  move(Vec3{speed.x, 0, speed.z} * dt + Vec3{0, fall_speed_ * dt, 0});
  return grounded_;
}

}  // namespace hs
