#pragma once
// Geometry the model generator builds: skinned, coloured triangle meshes in the layout the
// glTF writer stores, and the lofted tubes every animal, rifle and plant is made of.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace modelgen {

using hs::Quat;
using hs::Vec2;
using hs::Vec3;

using Rgba = std::array<float, 4>;

// Up to four bones and their shares of one vertex.
struct Skin {
  std::array<std::uint16_t, 4> joints{0, 0, 0, 0};
  std::array<float, 4> weights{1, 0, 0, 0};
  static Skin rigid(int joint) {
    return {{static_cast<std::uint16_t>(joint), 0, 0, 0}, {1, 0, 0, 0}};
  }
  // Two bones blended, `t` of the way from the first to the second.
  static Skin blend(int a, int b, float t);
};

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Rgba> colors;
  std::vector<Skin> skins;
  std::vector<std::uint32_t> indices;

  std::uint32_t vertex_count() const { return static_cast<std::uint32_t>(positions.size()); }
  std::size_t triangle_count() const { return indices.size() / 3; }
  std::uint32_t add_vertex(Vec3 p, Vec3 n, Vec2 uv, Rgba c, const Skin& s);
  void add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  // Face normals summed into the vertices of [first, end) and normalised.
  void smooth_normals(std::uint32_t first_vertex, std::size_t first_index);
  void append(const MeshData& other);
};

// How a tube's surface is coloured: coat pixels projected from the side, or a plain colour
// (the texture's reserved white corner, tinted by the vertex colour).
struct Paint {
  bool coat = true;
  Rgba tint{1, 1, 1, 1};
  static Paint plain(Rgba c) { return {false, c}; }
  static Paint coated(Rgba tint = {1, 1, 1, 1}) { return {true, tint}; }
};

// Maps a bind-pose point to the coat texture (a side view of the animal).
struct SideProjection {
  float z_min = -1, z_max = 1, y_min = 0, y_max = 2;
  Vec2 uv(Vec3 p) const;
};
// The coat texture keeps a white square in its lower right corner for plain paint.
inline constexpr Vec2 kPlainUv{0.985f, 0.985f};

// One cross-section of a tube: an ellipse around `centre` in the plane across the path.
struct Ring {
  Vec3 centre;
  float rx = 0.1f;  // along the side axis
  float ry = 0.1f;  // along the up axis
  Skin skin;
  Paint paint;
  float lift = 0;  // shifts the ellipse up its own up axis (a hump, a mane's crest)
  // Colour of the underside (below the up axis), e.g. a white tail underneath; alpha 0: none.
  Rgba under{0, 0, 0, 0};
};

struct TubeOptions {
  int sides = 12;
  Vec3 up_hint{0, 1, 0};  // the up axis of each ring is as close to this as possible
  bool cap_start = true;
  bool cap_end = true;
};

void add_tube(MeshData& mesh, const std::vector<Ring>& rings, const TubeOptions& options,
              const SideProjection& projection);

// An ellipsoid (a closed tube of rings), e.g. an eye, a hump, a tail tuft.
void add_ellipsoid(MeshData& mesh, Vec3 centre, Vec3 radii, int sides, const Skin& skin,
                   const Paint& paint, const SideProjection& projection);

// A box with flat faces (rifle parts, stands), turned by `rotation` about its centre.
void add_box(MeshData& mesh, Vec3 centre, Vec3 size, Quat rotation, const Skin& skin, Rgba colour);

}  // namespace modelgen
