#pragma once
// Mesh data for the shapes every model in the game is built from. Pure geometry (no
// GL), so it can be checked without a window. Shapes are centred on the origin, faces
// wind counter-clockwise seen from outside, normals are unit length. Default sizes are
// the usual unit primitives: a 1 m cube, a 1 m sphere, a 2 m capsule and cylinder.
#include <cstdint>
#include <functional>
#include <vector>

#include "app/desktop/gl_math.h"

namespace hs::desktop {

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

struct MeshGeometry {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles
};

MeshGeometry make_box(Vec3 size = {1, 1, 1});
MeshGeometry make_sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Along Y; `height` is the full height including both caps.
MeshGeometry make_capsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                          int rings = 8);
MeshGeometry make_cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);

// A 1 x 1 square in the XY plane whose face looks along -Z (signs, billboards, screens).
MeshGeometry make_quad(Vec2 size = {1, 1});

// A ground grid in the XZ plane, `size.x` by `size.y` metres with `cells` squares per
// side, lifted by `height(x, z)` (world metres relative to the centre). Normals follow the
// slope of the height function.
using HeightFunction = std::function<float(float x, float z)>;
MeshGeometry make_grid(Vec2 size, int cells, const HeightFunction& height = {});

// A terrain's heightfield: `resolution` x `resolution` samples, row by row along +Z, each
// along +X, covering `size` metres from the corner at the origin. `step` keeps every n-th
// sample (a lighter mesh for far or low-quality views). Cells split along the same
// diagonal as the terrain collider, so what is seen is what bullets and feet meet.
MeshGeometry make_heightfield(const std::vector<float>& heights, int resolution, Vec2 size,
                              int step = 1);

}  // namespace hs::desktop
