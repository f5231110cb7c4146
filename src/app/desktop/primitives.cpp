/*
 * Builds triangle meshes on the CPU by appending vertices and indices to a MeshGeometry that is
 * returned by value. Round shapes pass a profile function to one routine that sweeps it around Y,
 * while flat ends and ground grids have helpers of their own. The sweep and disc helpers number
 * their triangles from the vertices already in the mesh, so several parts can be appended one
 * after another. add_grid_cells counts from vertex zero instead, so its mesh must hold nothing but
 * the grid.
 */
#include "app/desktop/primitives.h"

#include <algorithm>
#include <cmath>

namespace hs::desktop {
namespace {

// The corners must run counter-clockwise around the outline seen from the front; the quad is split
// along a-c.
void add_quad(MeshGeometry& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c,
              std::uint32_t d) {
  mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

// Rings of a surface of revolution around Y. `profile(t)` gives (radius, y) and the
// profile normal (nr, ny) for t in [0, 1] from bottom to top.
struct ProfilePoint {
  float radius, y, normal_r, normal_y;
};

// Writes (steps + 1) rows of (segments + 1) vertices. The last column repeats the first one's
// positions with u = 1 instead of 0, so the texture does not run backwards across the seam. Both
// counts are divisors and must be at least 1, which the callers ensure by clamping.
void add_revolution(MeshGeometry& mesh, int segments, int steps,
                    const std::function<ProfilePoint(float)>& profile) {
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    const ProfilePoint p = profile(t);
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / segments;
      const float angle = u * 2 * kPi;
      // The negated sine turns the angle from +X towards -Z. Together with a profile that climbs
      // from bottom to top, this makes the quads below face outwards.
      const float cx = std::cos(angle), sz = -std::sin(angle);
      mesh.vertices.push_back({{p.radius * cx, p.y, p.radius * sz},
                               Vec3{p.normal_r * cx, p.normal_y, p.normal_r * sz}.normalized(),
                               {u, t}});
    }
  }
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (int i = 0; i < steps; ++i) {
    for (int s = 0; s < segments; ++s) {
      // With 24 segments a row holds 25 vertices, so the first quad is 0, 1, 26, 25. Where the
      // profile's radius reaches zero, one triangle of the quad collapses to no area.
      const std::uint32_t a = base + i * row + s;
      add_quad(mesh, a, a + 1, a + 1 + row, a + row);
    }
  }
}

// A fan around a centre vertex. The rim gets vertices of its own, because a side wall meeting it
// has different normals, and its first point is repeated at the end so that a + 1 exists for the
// last slice.
void add_disc(MeshGeometry& mesh, float radius, float y, bool up, int segments) {
  const auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
  const Vec3 normal{0, up ? 1.0f : -1.0f, 0};
  mesh.vertices.push_back({{0, y, 0}, normal, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    const float angle = static_cast<float>(s) / segments * 2 * kPi;
    const float cx = std::cos(angle), sz = -std::sin(angle);
    mesh.vertices.push_back(
        {{radius * cx, y, radius * sz}, normal, {0.5f + cx / 2, 0.5f + sz / 2}});
  }
  for (int s = 0; s < segments; ++s) {
    const std::uint32_t a = centre + 1 + s;
    // The rim runs counter-clockwise seen from above, so a disc facing down needs the last two
    // corners swapped.
    if (up) {
      mesh.indices.insert(mesh.indices.end(), {centre, a, a + 1});
    } else {
      mesh.indices.insert(mesh.indices.end(), {centre, a + 1, a});
    }
  }
}

// Two triangles per cell of a `row` x `row` vertex grid (rows along +Z), split along the
// (x+1, z)-(x, z+1) diagonal; counter-clockwise seen from above.
void add_grid_cells(MeshGeometry& mesh, int row_length) {
  const auto row = static_cast<std::uint32_t>(row_length);
  // Adding to the counter rather than subtracting from `row` keeps the unsigned comparison right
  // when `row` is 0.
  for (std::uint32_t iz = 0; iz + 1 < row; ++iz) {
    for (std::uint32_t ix = 0; ix + 1 < row; ++ix) {
      const std::uint32_t a = iz * row + ix;
      // In a grid three vertices wide, the first cell gives the triangles 0, 3, 1 and 1, 3, 4.
      mesh.indices.insert(mesh.indices.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
    }
  }
}

}  // namespace

// Faces share no vertices, 24 in all, since a shared corner could hold just one normal and the
// edges would look rounded.
MeshGeometry make_box(Vec3 size) {
  MeshGeometry mesh;
  const Vec3 h = size * 0.5f;
  // Each face: normal, and two in-plane axes u, v with u x v = normal.
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& face : faces) {
    const Vec3 n = face[0], u = face[1], v = face[2];
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
      // This is a corner of a cube reaching from -1 to 1, stretched by the half sizes below. For
      // size (2, 4, 6) the first corner of the +X face is (1, -1, 1), which becomes (1, -2, 3).
      const Vec3 p = n + u * c[0] + v * c[1];
      mesh.vertices.push_back(
          {{p.x * h.x, p.y * h.y, p.z * h.z}, n, {(c[0] + 1) / 2, (c[1] + 1) / 2}});
    }
    add_quad(mesh, base, base + 1, base + 2, base + 3);
  }
  return mesh;
}

MeshGeometry make_sphere(float radius, int segments, int rings) {
  MeshGeometry mesh;
  // Fewer than three segments or two rings would enclose no volume.
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  add_revolution(mesh, segments, rings, [radius](float t) {
    const float phi = (t - 0.5f) * kPi;  // -90 .. 90 degrees
    return ProfilePoint{radius * std::cos(phi), radius * std::sin(phi), std::cos(phi),
                        std::sin(phi)};
  });
  return mesh;
}

MeshGeometry make_capsule(float radius, float height, int segments, int rings) {
  MeshGeometry mesh;
  segments = std::max(segments, 3);
  rings = std::max(rings, 1);
  // A height below twice the radius leaves no body, and the shape becomes a sphere of that radius,
  // taller than asked. The default sizes give 1 - 0.5 = 0.5.
  const float half_body = std::max(height / 2 - radius, 0.0f);
  // Bottom hemisphere, straight body, top hemisphere as one profile so the seams share
  // positions and normals.
  const int steps = rings * 2 + 1;
  add_revolution(mesh, segments, steps, [=](float t) {
    // Recovers the step number from t; rounding matters because the division may land just below a
    // whole number. With 8 rings there are 17 steps: 0 to 8 form the lower cap and 9 to 17 the
    // upper. Steps 8 and 9 both lie at the full radius, and the band between them is the straight
    // body.
    const int i = static_cast<int>(std::lround(t * steps));
    if (i <= rings) {
      const float phi = (static_cast<float>(i) / rings - 1) * kPi / 2;  // -90 .. 0
      return ProfilePoint{radius * std::cos(phi), -half_body + radius * std::sin(phi),
                          std::cos(phi), std::sin(phi)};
    }
    const float phi = static_cast<float>(i - rings - 1) / rings * kPi / 2;  // 0 .. 90
    return ProfilePoint{radius * std::cos(phi), half_body + radius * std::sin(phi), std::cos(phi),
                        std::sin(phi)};
  });
  return mesh;
}

MeshGeometry make_cylinder(float radius, float height, int segments) {
  MeshGeometry mesh;
  segments = std::max(segments, 3);
  const float h = height / 2;
  add_revolution(mesh, segments, 1, [=](float t) {
    return ProfilePoint{radius, -h + t * height, 1, 0};
  });
  // The caps bring their own rim vertices with vertical normals, which keeps the edge with the
  // wall sharp.
  add_disc(mesh, radius, h, true, segments);
  add_disc(mesh, radius, -h, false, segments);
  return mesh;
}

// Seen from the -Z side, +X lies to the left, so u starts at +hx; v is 0 along the top edge.
MeshGeometry make_quad(Vec2 size) {
  MeshGeometry mesh;
  const float hx = size.x / 2, hy = size.y / 2;
  const Vec3 n{0, 0, -1};
  mesh.vertices = {{{hx, -hy, 0}, n, {0, 1}},
                   {{-hx, -hy, 0}, n, {1, 1}},
                   {{-hx, hy, 0}, n, {1, 0}},
                   {{hx, hy, 0}, n, {0, 0}}};
  add_quad(mesh, 0, 1, 2, 3);
  return mesh;
}

// Calls `height` five times per vertex, up to one cell beyond the border, so the function must
// accept points outside the grid. Neither side of `size` may be zero, because the slopes divide by
// the cell size.
MeshGeometry make_grid(Vec2 size, int cells, const HeightFunction& height) {
  MeshGeometry mesh;
  cells = std::max(cells, 1);
  const float step_x = size.x / cells, step_z = size.y / cells;
  // Calling an empty std::function throws, so a missing height function means flat ground.
  auto sample = [&](float x, float z) { return height ? height(x, z) : 0.0f; };
  for (int iz = 0; iz <= cells; ++iz) {
    for (int ix = 0; ix <= cells; ++ix) {
      const float x = -size.x / 2 + ix * step_x;
      const float z = -size.y / 2 + iz * step_z;
      // Central differences give the slope; the normal is (-dh/dx, 1, -dh/dz).
      const float dx = (sample(x + step_x, z) - sample(x - step_x, z)) / (2 * step_x);
      const float dz = (sample(x, z + step_z) - sample(x, z - step_z)) / (2 * step_z);
      mesh.vertices.push_back({{x, sample(x, z), z},
                               Vec3{-dx, 1, -dz}.normalized(),
                               {static_cast<float>(ix) / cells, static_cast<float>(iz) / cells}});
    }
  }
  add_grid_cells(mesh, cells + 1);
  return mesh;
}

// Gives an empty mesh when there are fewer than 2 x 2 samples or the vector is too short for the
// resolution.
MeshGeometry make_heightfield(const std::vector<float>& heights, int resolution, Vec2 size,
                              int step) {
  MeshGeometry mesh;
  if (resolution < 2 || heights.size() < static_cast<std::size_t>(resolution) * resolution) {
    return mesh;
  }
  step = std::clamp(step, 1, resolution - 1);
  const int last = resolution - 1;
  // With 10 samples a side and step 4, last is 9 and count is 2 + 1 + 1 = 4: samples 0, 4, 8 and
  // 9. The final cell may be narrower than the others.
  const int count = last / step + 1 + (last % step != 0 ? 1 : 0);  // the far edge always kept
  auto index = [&](int i) { return std::min(i * step, last); };
  auto h = [&](int ix, int iz) {
    ix = std::clamp(ix, 0, last);
    iz = std::clamp(iz, 0, last);
    return heights[static_cast<std::size_t>(iz) * resolution + ix];
  };
  const float cell_x = size.x / last, cell_z = size.y / last;
  for (int j = 0; j < count; ++j) {
    for (int i = 0; i < count; ++i) {
      const int ix = index(i), iz = index(j);
      // The slope comes from the neighbouring full-resolution samples whatever the step, so a
      // lighter mesh keeps the shading of the fine one at the vertices it retains.
      const float dx = (h(ix + 1, iz) - h(ix - 1, iz)) / (2 * cell_x);
      const float dz = (h(ix, iz + 1) - h(ix, iz - 1)) / (2 * cell_z);
      mesh.vertices.push_back({{ix * cell_x, h(ix, iz), iz * cell_z},
                               Vec3{-dx, 1, -dz}.normalized(),
                               {static_cast<float>(ix) / last, static_cast<float>(iz) / last}});
    }
  }
  add_grid_cells(mesh, count);
  return mesh;
}

}  // namespace hs::desktop
