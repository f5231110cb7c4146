// Collider components: the common part, and each shape's Bullet shape and triangles.
//
// Sections: Collider · triangle helpers · box · sphere · capsule · mesh · terrain
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/physics_world.h"

namespace hs {
using namespace physics_detail;

// Collider ------------------------------------------------------------------------------------
Collider::Collider() = default;

Collider::~Collider() {
  // state_ exists only between PhysicsWorld::add and remove, so it tells whether the world still
  // holds a pointer to this collider. The world is looked up rather than installed: a collider
  // being torn down must not bring a new world to life.
  if (state_)
    if (auto* w = engine().system<PhysicsWorld>()) w->remove(*this);
}

// Joining the world builds the Bullet shape from the current size, centre and scale, so setters
// called earlier only have to store their values.
void Collider::on_enable() {
  physics::install(engine()).add(*this);
}

void Collider::on_disable() {
  // Leaving looks the world up without creating one, and remove returns at once for a collider
  // that was not in.
  if (auto* w = engine().system<PhysicsWorld>()) w->remove(*this);
}

void Collider::set_trigger(bool trigger) {
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  if (state_) {
    // The Bullet flags and collision group depend on the role, which is chosen at insertion. The
    // next sync takes the collider out and puts it back in; mark_dirty is needed because a trigger
    // change does not touch the transform epoch that sync compares.
    state_->role_dirty = true;
    physics::install(engine()).mark_dirty();
  }
}

void Collider::set_center(Vec3 center) {
  center_ = center;
  // The centre is part of the pose, not of the Bullet shape. It still takes this route because
  // rebuilding a shape reinserts the collider, and insertion reads the pose again.
  shape_changed();
}

// Outside the world there is nothing to refresh, which is why the constructors can call set_center
// freely. Inside it, the rebuild waits for the next sync, so several changes in a row cost one
// rebuild.
void Collider::shape_changed() {
  if (state_) physics::install(engine()).collider_shape_changed(*this);
}

void Collider::world_pose(Vec3& position, Quat& rotation) const {
  const Transform& t = transform();
  rotation = t.rotation();
  // The centre is scaled in local axes first and rotated afterwards. A centre of (0, 1, 0) under
  // scale 2 and a half turn about z lands at (0, -2, 0) from the object.
  position = t.position() + rotation * scale(t.lossy_scale(), center_);
}

Rigidbody* Collider::attached_rigidbody() const {
  // The search begins on the collider's own object and climbs, so the nearest body wins. A body
  // that is not in the world is passed over, and the collider can then belong to one further up.
  for (const SceneObject* o = &object(); o; o = o->parent_object())
    for (Rigidbody* b : o->get_components<Rigidbody>())
      if (b->in_world()) return b;
  return nullptr;
}

Bounds Collider::bounds() const {
  btVector3 lo, hi;
  const btTransform pose = PhysicsWorld::pose_of(*this);
  if (state_) {
    state_->shape->getAabb(pose, lo, hi);
  } else {
    const Vec3 s = transform().lossy_scale();
    // Outside the world a temporary shape is made just for this question, with absolute scales as
    // PhysicsWorld::add uses. It lives until the end of the statement, long enough to fill lo and
    // hi.
    make_shape({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)})->getAabb(pose, lo, hi);
  }
  return Bounds::from_min_max(to_hs(lo), to_hs(hi));
}

// Points exactly on a face count as inside.
bool Bounds::contains(Vec3 p) const {
  const Vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Triangle helpers ------------------------------------------------------------------------------
namespace {
// Signs are dropped, so a mirrored object keeps its size: (1, -3, 2) gives 3.
float max_component(Vec3 v) {
  return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// Collects triangles of a convex shape and turns each to face away from the centre, which
// is what the navigation builder reads as "up" for a top face.
struct ConvexMesh {
  std::vector<Vec3> points;
  std::vector<int> tris;
  void add(int a, int b, int c) { tris.insert(tris.end(), {a, b, c}); }
  // The corners must run round the edge of the face, or the two triangles would overlap and leave
  // a gap. Either direction will do, since emit settles the winding.
  void quad(int a, int b, int c, int d) {
    add(a, b, c);
    add(a, c, d);
  }
  void emit(Vec3 centre, Vec3 position, Quat rotation, std::vector<Vec3>& vertices,
            std::vector<int>& indices) const {
    // Indices are shifted by what the caller has already gathered: after 8 earlier vertices, local
    // corner 0 becomes index 8.
    const int base = static_cast<int>(vertices.size());
    for (Vec3 p : points) vertices.push_back(position + rotation * p);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      int a = tris[i], b = tris[i + 1], c = tris[i + 2];
      // The winding is tested on the local points, before the pose, because a rotation does not
      // change it. The normal is compared with the direction from the centre to the triangle's
      // middle; swapping two corners flips it. This also covers half extents made negative by a
      // mirrored scale.
      const Vec3 n = cross(points[b] - points[a], points[c] - points[a]);
      const Vec3 out = (points[a] + points[b] + points[c]) * (1.0f / 3.0f) - centre;
      if (dot(n, out) < 0) std::swap(b, c);
      indices.insert(indices.end(), {base + a, base + b, base + c});
    }
  }
};

ConvexMesh box_mesh(Vec3 half) {
  ConvexMesh m;
  // The bits of the corner number pick the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
  // is binary 101, hence +x, -y, +z. The quads below rely on this numbering.
  for (int i = 0; i < 8; ++i)
    m.points.push_back(
        {i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z});
  m.quad(0, 1, 3, 2);  // -z
  m.quad(4, 5, 7, 6);  // +z
  m.quad(0, 1, 5, 4);  // -y
  m.quad(2, 3, 7, 6);  // +y
  m.quad(0, 2, 6, 4);  // -x
  m.quad(1, 3, 7, 5);  // +x
  return m;
}

// An upright prism of `sides` around `axis`, spanning `half_length` each way, with caps.
ConvexMesh prism_mesh(int axis, float radius, float half_length, int sides) {
  ConvexMesh m;
  auto point = [axis](float a, float b, float along) {
    switch (axis) {
      case 0:
        return Vec3{along, a, b};
      case 2:
        return Vec3{a, b, along};
      default:
        return Vec3{a, along, b};
    }
  };
  // Points 0 to sides - 1 form the ring at -half_length and the next `sides` points the one at
  // +half_length, so adding `sides` to an index moves straight across the prism.
  for (int ring = 0; ring < 2; ++ring)
    for (int i = 0; i < sides; ++i) {
      const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
      m.points.push_back(
          point(radius * std::cos(t), radius * std::sin(t), ring ? half_length : -half_length));
    }
  for (int i = 0; i < sides; ++i) {
    const int j = (i + 1) % sides;
    m.quad(i, j, sides + j, sides + i);
    // Each cap is a fan from its ring's first point. The first and last edges touch that point and
    // would give empty triangles, so 8 sides make 6 triangles per cap.
    if (i > 0 && j > 0) {
      m.add(0, i, j);
      m.add(sides, sides + i, sides + j);
    }
  }
  return m;
}
}  // namespace

// Box -------------------------------------------------------------------------------------------
BoxCollider::BoxCollider(Vec3 size, Vec3 center) : size_(size) {
  set_center(center);
}

void BoxCollider::set_size(Vec3 size) {
  size_ = size;
  shape_changed();
}

std::unique_ptr<btCollisionShape> BoxCollider::make_shape(Vec3 s) const {
  btVector3 half = to_bt(scale(s, size_) * 0.5f).absolute();
  // A flat box keeps a little thickness, and the margin below stays above zero. That margin is
  // half the thinnest half extent up to 0.04: a half extent of 0.02 gets 0.01, one of 0.5 gets
  // 0.04.
  half.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
  auto box = std::make_unique<btBoxShape>(half);
  // Bullet keeps its margin inside the box; small boxes (spent cases) need a smaller one.
  box->setMargin(std::min(0.04f, 0.5f * half[half.minAxis()]));
  return box;
}

void BoxCollider::append_triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  Vec3 p;
  Quat r;
  world_pose(p, r);
  box_mesh(scale(transform().lossy_scale(), size_) * 0.5f).emit({}, p, r, vertices, indices);
}

// Sphere ----------------------------------------------------------------------------------------
SphereCollider::SphereCollider(float radius, Vec3 center) : radius_(radius) {
  set_center(center);
}

void SphereCollider::set_radius(float radius) {
  radius_ = radius;
  shape_changed();
}

// A sphere cannot be stretched, so the largest scale counts: radius 0.5 under scale (1, 3, 2)
// becomes 1.5.
std::unique_ptr<btCollisionShape> SphereCollider::make_shape(Vec3 s) const {
  return std::make_unique<btSphereShape>(std::max(std::fabs(radius_) * max_component(s), 1e-4f));
}

void SphereCollider::append_triangles(std::vector<Vec3>& vertices,
                                      std::vector<int>& indices) const {
  Vec3 p;
  Quat r;
  world_pose(p, r);
  const float radius = std::fabs(radius_) * max_component(transform().lossy_scale());
  // An octagonal prism as tall as the sphere is close enough for walkable-area carving.
  prism_mesh(1, radius, radius, 8).emit({}, p, r, vertices, indices);
}

// Capsule ---------------------------------------------------------------------------------------
CapsuleCollider::CapsuleCollider(float radius, float height, int axis, Vec3 center)
    : radius_(radius), height_(height), axis_(std::clamp(axis, 0, 2)) {
  set_center(center);
}

void CapsuleCollider::set_radius(float radius) {
  radius_ = radius;
  shape_changed();
}

void CapsuleCollider::set_height(float height) {
  height_ = height;
  shape_changed();
}

// The larger of the two scales across the axis sets the radius. For an upright capsule of radius
// 0.5 under scale (2, 3, 1) that is x, giving 1.
float CapsuleCollider::scaled_radius(Vec3 s) const {
  const float a = axis_ == 0 ? s.y : s.x, b = axis_ == 2 ? s.y : s.z;
  return std::max(std::fabs(radius_) * std::max(std::fabs(a), std::fabs(b)), 1e-4f);
}

// This is the full height, caps included. CharacterBody::move also takes half of it to stand the
// capsule on a terrain.
float CapsuleCollider::scaled_height(Vec3 s) const {
  const float along = axis_ == 0 ? s.x : (axis_ == 1 ? s.y : s.z);
  return std::fabs(height_ * along);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::make_shape(Vec3 s) const {
  const float r = scaled_radius(s);
  // Bullet wants only the length between the cap centres: height 6 with radius 1 leaves 4. A
  // capsule shorter than its two caps becomes a sphere.
  const float cylinder = std::max(scaled_height(s) - 2 * r, 0.0f);
  switch (axis_) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default:
      return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

void CapsuleCollider::append_triangles(std::vector<Vec3>& vertices,
                                       std::vector<int>& indices) const {
  Vec3 p;
  Quat r;
  world_pose(p, r);
  const Vec3 s = transform().lossy_scale();
  const float radius = scaled_radius(s);
  // Follows the limit in make_shape: a capsule too short for its caps still reaches one radius
  // each way.
  const float half = std::max(scaled_height(s) * 0.5f, radius);
  prism_mesh(axis_, radius, half, 8).emit({}, p, r, vertices, indices);
}

// Mesh ------------------------------------------------------------------------------------------
namespace {
// Bullet's mesh shape reads the triangles in place, so they live next to it.
struct MeshStorage {
  std::vector<float> points;
  std::vector<int> triangles;
  btTriangleIndexVertexArray array;
  MeshStorage(const MeshData& mesh, Vec3 s) : triangles(mesh.indices) {
    for (Vec3 v : mesh.vertices) points.insert(points.end(), {v.x * s.x, v.y * s.y, v.z * s.z});
    // The array keeps raw pointers into both vectors, so they must be filled before this call and
    // must not grow afterwards.
    array.addIndexedMesh(indexed());
  }
  btIndexedMesh indexed() {
    btIndexedMesh m;
    m.m_numTriangles = static_cast<int>(triangles.size() / 3);
    m.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(triangles.data());
    m.m_triangleIndexStride = 3 * sizeof(int);
    m.m_numVertices = static_cast<int>(points.size() / 3);
    m.m_vertexBase = reinterpret_cast<const unsigned char*>(points.data());
    m.m_vertexStride = 3 * sizeof(float);
    return m;
  }
};

// Bases are built in the order listed: the storage has to come first because Bullet's constructor
// walks the triangles to build its tree. It is also destroyed last.
struct OwningMeshShape : private MeshStorage, public btBvhTriangleMeshShape {
  OwningMeshShape(const MeshData& mesh, Vec3 s)
      : MeshStorage(mesh, s), btBvhTriangleMeshShape(&array, true) {}
};

// Bullet does not check indices, so one out of range would read past the vertices. An empty mesh
// fails here too.
bool mesh_is_valid(const MeshData& m) {
  if (m.indices.empty() || m.indices.size() % 3 != 0) return false;
  const int n = static_cast<int>(m.vertices.size());
  return std::all_of(m.indices.begin(), m.indices.end(), [n](int i) { return i >= 0 && i < n; });
}
}  // namespace

// A null mesh is replaced by an empty one, which lets the methods below dereference mesh_ without
// a check.
MeshCollider::MeshCollider(std::shared_ptr<const MeshData> mesh)
    : mesh_(mesh ? std::move(mesh) : std::make_shared<const MeshData>()) {}

std::unique_ptr<btCollisionShape> MeshCollider::make_shape(Vec3 s) const {
  if (!mesh_is_valid(*mesh_)) {
    log_warning("MeshCollider on \"" + name() + "\": the mesh has no valid triangles");
    // The world needs some shape to hold, so a bad mesh becomes a tiny sphere.
    return std::make_unique<btSphereShape>(1e-4f);
  }
  return std::make_unique<OwningMeshShape>(*mesh_, s);
}

void MeshCollider::append_triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  if (!mesh_is_valid(*mesh_)) return;
  const Mat4 m = transform().local_to_world();
  const int base = static_cast<int>(vertices.size());
  for (Vec3 v : mesh_->vertices) vertices.push_back(m.transform_point(v));
  // Triangles keep the mesh's own winding; turning them away from a centre makes sense only for
  // convex shapes.
  for (int i : mesh_->indices) indices.push_back(base + i);
}

// Terrain ---------------------------------------------------------------------------------------
namespace {
// The heightfield reads the terrain's samples in place; holding the data keeps them alive.
struct OwningHeightfield : public btHeightfieldTerrainShape {
  std::shared_ptr<const TerrainData> data;
  explicit OwningHeightfield(std::shared_ptr<const TerrainData> d)
      : btHeightfieldTerrainShape(d->resolution, d->resolution, d->heights.data(), d->min_height,
                                  d->max_height, 1, false),
        data(std::move(d)) {
    // Bullet spaces samples one unit apart, so x and z are stretched to the cell size while
    // heights stay as stored. The constructor argument has been moved from by now; only `data` may
    // be used.
    setLocalScaling(btVector3(data->cell_x(), 1, data->cell_z()));
    // Rays cross the grid cell by cell instead of testing every triangle under their box.
    buildAccelerator();
  }
};
}  // namespace

TerrainCollider::TerrainCollider() = default;

void TerrainCollider::on_start() {
  const Terrain* t = terrain();
  if (!t || t->data().resolution < 2)
    log_error("TerrainCollider on \"" + name() + "\" needs a Terrain with samples on its object");
}

const Terrain* TerrainCollider::terrain() const {
  return get_component<Terrain>();
}

std::unique_ptr<btCollisionShape> TerrainCollider::make_shape(Vec3) const {
  const Terrain* t = terrain();
  // Until its terrain is there (components may come in either order) it is a speck.
  if (!t || t->data().resolution < 2 ||
      t->data().heights.size() != static_cast<size_t>(t->data().resolution) * t->data().resolution)
    return std::make_unique<btSphereShape>(1e-4f);
  // The object's scale is ignored, as the terrain's data already carries its size.
  return std::make_unique<OwningHeightfield>(t->shared_data());
}

void TerrainCollider::world_pose(Vec3& position, Quat& rotation) const {
  rotation = Quat::identity();
  const Terrain* t = terrain();
  if (!t) {
    position = transform().position();
    return;
  }
  // Bullet centres a heightfield on its box; a terrain's origin is its corner.
  const TerrainData& d = t->data();
  // With heights from 0 to 20 the box centre sits 10 above the origin, and Bullet places a sample
  // of 20 at +10 from there.
  position =
      t->origin() + Vec3{d.size.x * 0.5f, (d.min_height + d.max_height) * 0.5f, d.size.z * 0.5f};
}

void TerrainCollider::append_triangles(std::vector<Vec3>& vertices,
                                       std::vector<int>& indices) const {
  const Terrain* t = terrain();
  if (!t) return;
  const TerrainData& d = t->data();
  const Vec3 o = t->origin();
  const int n = d.resolution;
  const int base = static_cast<int>(vertices.size());
  // Vertices go row by row along x, so neighbouring cells share them through iz * n + ix.
  for (int iz = 0; iz < n; ++iz)
    for (int ix = 0; ix < n; ++ix)
      vertices.push_back(o + Vec3{ix * d.cell_x(), d.sample(ix, iz), iz * d.cell_z()});
  for (int iz = 0; iz + 1 < n; ++iz)
    for (int ix = 0; ix + 1 < n; ++ix) {
      // With n = 3 and base 0, cell (1, 0) has corners a = 1, b = 2, c = 4, e = 5. Both triangles
      // are wound so that their normals point up.
      const int a = base + iz * n + ix, b = a + 1, c = a + n, e = c + 1;
      // The same split as the collider: the diagonal runs from (x+1, z) to (x, z+1).
      indices.insert(indices.end(), {a, c, b, b, c, e});
    }
}

}  // namespace hs
