#include "app/modelgen/mesh_data.h"

#include <cmath>

namespace modelgen {

Skin Skin::blend(int a, int b, float t) {
  t = hs::clamp01(t);
  if (a == b || t <= 0.0f) return rigid(a);
  if (t >= 1.0f) return rigid(b);
  return {{static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), 0, 0}, {1 - t, t, 0, 0}};
}

std::uint32_t MeshData::add_vertex(Vec3 p, Vec3 n, Vec2 uv, Rgba c, const Skin& s) {
  positions.push_back(p);
  normals.push_back(n);
  uvs.push_back(uv);
  colors.push_back(c);
  skins.push_back(s);
  return vertex_count() - 1;
}

void MeshData::add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
}

void MeshData::smooth_normals(std::uint32_t first_vertex, std::size_t first_index) {
  for (std::uint32_t v = first_vertex; v < vertex_count(); ++v) normals[v] = {};
  for (std::size_t i = first_index; i + 2 < indices.size(); i += 3) {
    const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    const Vec3 n = hs::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (std::uint32_t v = first_vertex; v < vertex_count(); ++v) {
    Vec3 n = normals[v].normalized();
    normals[v] = n.length_squared() > 0 ? n : Vec3{0, 1, 0};
  }
}

void MeshData::append(const MeshData& other) {
  const std::uint32_t base = vertex_count();
  positions.insert(positions.end(), other.positions.begin(), other.positions.end());
  normals.insert(normals.end(), other.normals.begin(), other.normals.end());
  uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
  colors.insert(colors.end(), other.colors.begin(), other.colors.end());
  skins.insert(skins.end(), other.skins.begin(), other.skins.end());
  for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

Vec2 SideProjection::uv(Vec3 p) const {
  const float u = (p.z - z_min) / (z_max - z_min);
  const float v = (y_max - p.y) / (y_max - y_min);
  // Keep clear of the plain corner and of the wrap at the edges.
  return {hs::clamp(u, 0.002f, 0.96f), hs::clamp(v, 0.002f, 0.96f)};
}

namespace {

struct Frame {
  Vec3 side, up;
};

Frame frame_for(Vec3 tangent, Vec3 up_hint) {
  Vec3 side = hs::cross(up_hint, tangent).normalized();
  if (side.length_squared() < 0.5f) side = hs::cross(Vec3{0, 0, 1}, tangent).normalized();
  if (side.length_squared() < 0.5f) side = Vec3{1, 0, 0};
  return {side, hs::cross(tangent, side)};
}

Vec3 tangent_at(const std::vector<Ring>& rings, std::size_t i) {
  const std::size_t a = i == 0 ? 0 : i - 1;
  const std::size_t b = i + 1 < rings.size() ? i + 1 : i;
  Vec3 t = (rings[b].centre - rings[a].centre).normalized();
  return t.length_squared() > 0 ? t : Vec3{0, 0, 1};
}

Rgba colour_of(const Ring& ring, float up_share) {
  if (ring.under[3] > 0 && up_share < -0.2f) return ring.under;
  return ring.paint.tint;
}

}  // namespace

void add_tube(MeshData& mesh, const std::vector<Ring>& rings, const TubeOptions& options,
              const SideProjection& projection) {
  if (rings.size() < 2) return;
  const std::uint32_t first_vertex = mesh.vertex_count();
  const std::size_t first_index = mesh.indices.size();
  const int sides = options.sides;
  std::vector<Frame> frames;
  for (std::size_t i = 0; i < rings.size(); ++i)
    frames.push_back(frame_for(tangent_at(rings, i), options.up_hint));
  for (std::size_t i = 0; i < rings.size(); ++i) {
    const Ring& r = rings[i];
    for (int k = 0; k < sides; ++k) {
      const float angle = 2.0f * hs::kPi * static_cast<float>(k) / static_cast<float>(sides);
      const float c = std::cos(angle), s = std::sin(angle);
      const Vec3 p = r.centre + frames[i].side * (c * r.rx) + frames[i].up * (s * r.ry + r.lift);
      const bool coat = r.paint.coat && !(r.under[3] > 0 && s < -0.2f);
      mesh.add_vertex(p, {}, coat ? projection.uv(p) : kPlainUv, colour_of(r, s), r.skin);
    }
  }
  const auto at = [&](std::size_t ring, int k) {
    return first_vertex + static_cast<std::uint32_t>(ring * static_cast<std::size_t>(sides) +
                                                     static_cast<std::size_t>(k % sides));
  };
  for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
    for (int k = 0; k < sides; ++k) {
      const std::uint32_t a = at(i, k), b = at(i, k + 1), c = at(i + 1, k), d = at(i + 1, k + 1);
      mesh.add_triangle(a, b, c);
      mesh.add_triangle(b, d, c);
    }
  }
  const auto cap = [&](std::size_t ring, float direction) {
    const Ring& r = rings[ring];
    const Vec3 tip = r.centre +
                     tangent_at(rings, ring) * (direction * 0.35f * std::min(r.rx, r.ry)) +
                     frames[ring].up * r.lift;
    const std::uint32_t pole = mesh.add_vertex(
        tip, {}, r.paint.coat ? projection.uv(tip) : kPlainUv, r.paint.tint, r.skin);
    for (int k = 0; k < sides; ++k) {
      if (direction > 0)
        mesh.add_triangle(at(ring, k), at(ring, k + 1), pole);
      else
        mesh.add_triangle(at(ring, k + 1), at(ring, k), pole);
    }
  };
  if (options.cap_start) cap(0, -1.0f);
  if (options.cap_end) cap(rings.size() - 1, 1.0f);
  mesh.smooth_normals(first_vertex, first_index);
}

void add_ellipsoid(MeshData& mesh, Vec3 centre, Vec3 radii, int sides, const Skin& skin,
                   const Paint& paint, const SideProjection& projection) {
  std::vector<Ring> rings;
  const int count = std::max(3, sides / 2);
  for (int i = 0; i <= count; ++i) {
    const float a = hs::kPi * (static_cast<float>(i) / static_cast<float>(count) - 0.5f);
    const float shrink = std::max(std::cos(a), 0.08f);
    Ring r;
    r.centre = centre + Vec3{0, 0, radii.z * std::sin(a)};
    r.rx = radii.x * shrink;
    r.ry = radii.y * shrink;
    r.skin = skin;
    r.paint = paint;
    rings.push_back(r);
  }
  add_tube(mesh, rings, {sides, {0, 1, 0}, true, true}, projection);
}

void add_box(MeshData& mesh, Vec3 centre, Vec3 size, Quat rotation, const Skin& skin, Rgba colour) {
  const Vec3 h = size * 0.5f;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      const Vec3 n = axes[axis] * sign;
      const Vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
      const float hn = axis == 0 ? h.x : axis == 1 ? h.y : h.z;
      const float hu = (axis + 1) % 3 == 0 ? h.x : (axis + 1) % 3 == 1 ? h.y : h.z;
      const float hv = (axis + 2) % 3 == 0 ? h.x : (axis + 2) % 3 == 1 ? h.y : h.z;
      std::uint32_t idx[4];
      const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
      for (int c = 0; c < 4; ++c) {
        const Vec3 local = n * hn + u * (us[c] * hu) + v * (vs[c] * hv);
        idx[c] = mesh.add_vertex(centre + rotation * local, rotation * n, kPlainUv, colour, skin);
      }
      // u x v = n for the positive faces, so counter-clockwise seen from outside.
      if (sign > 0) {
        mesh.add_triangle(idx[0], idx[1], idx[2]);
        mesh.add_triangle(idx[0], idx[2], idx[3]);
      } else {
        mesh.add_triangle(idx[0], idx[2], idx[1]);
        mesh.add_triangle(idx[0], idx[3], idx[2]);
      }
    }
  }
}

}  // namespace modelgen
