// Ray casts, gravity and installing the physics world.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"

namespace hs {
using namespace physics_detail;

namespace {
// Bullet needs an end point; nothing in a level lies further than this.
constexpr float kFarthestRay = 100000.0f;

bool accepts(const Collider& c, std::uint32_t mask, physics::Triggers triggers) {
  // Layers outside the range are refused before layer_bit sees them, so such a collider is not hit
  // by any mask.
  const int layer = c.layer();
  if (layer < 0 || layer >= physics::kLayerCount) return false;
  return (mask & physics::layer_bit(layer)) != 0 &&
         (triggers == physics::Triggers::hit || !c.is_trigger());
}

// Gives null for a Bullet object with no collider behind it; both filters below then skip that
// object.
const Collider* proxy_collider(const btBroadphaseProxy* proxy) {
  return collider_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

struct ClosestFiltered : btCollisionWorld::ClosestRayResultCallback {
  std::uint32_t mask;
  physics::Triggers triggers;
  ClosestFiltered(const btVector3& from, const btVector3& to, std::uint32_t m, physics::Triggers t)
      : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
  // Replaces Bullet's own group and mask test, so the caller's layers and trigger choice alone
  // decide. It runs before the shape is tested, which means a refused collider cannot hide one
  // behind it.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Collider* c = proxy_collider(proxy);
    return c && accepts(*c, mask, triggers);
  }
};

// Keeps the nearest hit of every collider: a terrain or mesh reports each triangle the ray
// crosses, but a caller asks which colliders lie on the ray.
struct AllFiltered : btCollisionWorld::RayResultCallback {
  struct Entry {
    const btCollisionObject* object;
    btScalar fraction;
    btVector3 normal;
  };
  std::uint32_t mask;
  physics::Triggers triggers;
  // Holds one entry per Bullet object, in the order Bullet finds them; raycast_all sorts them
  // later.
  std::vector<Entry> hits;
  AllFiltered(std::uint32_t m, physics::Triggers t) : mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Collider* c = proxy_collider(proxy);
    return c && accepts(*c, mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const btVector3 n =
        normal_in_world ? r.m_hitNormalLocal
                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    m_collisionObject = r.m_collisionObject;
    // If a terrain reports fraction 0.6 and then 0.2, its single entry ends at 0.2 with that
    // triangle's normal.
    auto it = std::find_if(hits.begin(), hits.end(),
                           [&](const Entry& e) { return e.object == r.m_collisionObject; });
    if (it == hits.end())
      hits.push_back({r.m_collisionObject, r.m_hitFraction, n});
    else if (r.m_hitFraction < it->fraction)
      *it = {r.m_collisionObject, r.m_hitFraction, n};
    return m_closestHitFraction;  // keep going to the end of the ray
  }
};

RaycastHit make_hit(const btCollisionObject* object, Vec3 origin, Vec3 dir, float distance,
                    const btVector3& normal) {
  RaycastHit hit;
  // The collider is not null here, because the filters let through only objects that have one.
  hit.collider = const_cast<Collider*>(collider_of(object));
  hit.collider_ref = hit.collider;
  hit.object = &hit.collider->object();
  hit.distance = distance;
  hit.point = origin + dir * distance;
  // A zero normal is passed on as it is, since normalizing it would divide by zero.
  hit.normal = to_hs(normal.length2() > 0 ? normal.normalized() : normal);
  return hit;
}

// Prepares a cast: false when the ray is empty.
bool prepare(Vec3 origin, Vec3& direction, float& max_distance) {
  const float len = direction.length();
  // Written as !(max_distance > 0) so that NaN is refused along with zero and negative lengths.
  if (!physics::is_finite(origin) || !std::isfinite(len) || len < 1e-8f || !(max_distance > 0))
    return false;
  direction = direction / len;
  // An infinite distance is allowed and cut here, which keeps the end point finite.
  max_distance = std::min(max_distance, kFarthestRay);
  return true;
}
}  // namespace

namespace physics {

// The world is made on first use, so a query or a gravity call works before a collider has been
// enabled.
PhysicsWorld& install(Engine& engine) {
  if (auto* w = engine.system<PhysicsWorld>()) return *w;
  return engine.add_system(std::make_unique<PhysicsWorld>());
}

std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance,
                                  std::uint32_t mask, Triggers triggers) {
  if (!prepare(origin, direction, max_distance)) return std::nullopt;
  PhysicsWorld& world = install(Engine::current());
  // Brings in transforms changed since the last step, so the ray meets colliders where they are
  // now.
  world.sync();
  const btVector3 from = to_bt(origin), to = to_bt(origin + direction * max_distance);
  ClosestFiltered cb(from, to, mask, triggers);
  world.bullet().rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  // The direction has unit length by now, so the fraction times the ray length is a world
  // distance: 0.2 of a 50 unit ray is 10.
  return make_hit(cb.m_collisionObject, origin, direction, cb.m_closestHitFraction * max_distance,
                  cb.m_hitNormalWorld);
}

std::vector<RaycastHit> raycast_all(Vec3 origin, Vec3 direction, float max_distance,
                                    std::uint32_t mask, Triggers triggers) {
  std::vector<RaycastHit> out;
  if (!prepare(origin, direction, max_distance)) return out;
  PhysicsWorld& world = install(Engine::current());
  world.sync();
  AllFiltered cb(mask, triggers);
  world.bullet().rayTest(to_bt(origin), to_bt(origin + direction * max_distance), cb);
  // Bullet visits objects in tree order, not along the ray; sorting by fraction puts the nearest
  // first.
  std::sort(cb.hits.begin(), cb.hits.end(),
            [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
  out.reserve(cb.hits.size());
  for (const auto& e : cb.hits)
    out.push_back(make_hit(e.object, origin, direction, e.fraction * max_distance, e.normal));
  return out;
}

Vec3 gravity() {
  // Read back from Bullet, which holds the only copy; a newly made world answers (0, -9.81, 0).
  return to_hs(install(Engine::current()).bullet().getGravity());
}

void set_gravity(Vec3 g) {
  install(Engine::current()).set_gravity(g);
}

}  // namespace physics

void PhysicsWorld::set_gravity(Vec3 g) {
  world_->setGravity(to_bt(g));
  // Bullet's setGravity also writes the new value into its active bodies, so the settings of each
  // body are refreshed after it, not before.
  for (Rigidbody* b : bodies_) refresh_body_settings(*b);
}

}  // namespace hs
