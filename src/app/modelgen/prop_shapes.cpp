#include "app/modelgen/prop_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/bit_mix.h"
namespace modelgen {
namespace {

// The texture: a 4 x 4 grid of 32-pixel cells, one surface each. UVs stay inside the
// middle of a cell so that mipmaps do not bleed the neighbours in.
constexpr int kCell = 32;
constexpr int kGrid = 4;
enum Surface {
  bark,
  birch_bark,
  needles,
  leaves,
  acacia_leaves,
  palm_fronds,
  cactus_skin,
  stone,
  blades,
  bush_leaves,
  palm_bark,
  kSurfaces
};

float noise01(int x, int y, int salt) {
  // Unsigned arithmetic: the products wrap by design.
  const std::uint32_t key = static_cast<std::uint32_t>(x) * 73856093u ^
                            static_cast<std::uint32_t>(y) * 19349663u ^
                            static_cast<std::uint32_t>(salt);
  return static_cast<float>(hs::mix_bits(key) & 0xFFFFu) / 65535.0f;
}

struct Rgb {
  float r, g, b;
};

Rgb surface_colour(int s) {
  switch (s) {
    case bark:
      return {0.33f, 0.24f, 0.17f};
    case birch_bark:
      return {0.86f, 0.84f, 0.8f};
    case needles:
      return {0.16f, 0.3f, 0.2f};
    case leaves:
      return {0.24f, 0.42f, 0.18f};
    case acacia_leaves:
      return {0.38f, 0.45f, 0.2f};
    case palm_fronds:
      return {0.3f, 0.48f, 0.2f};
    case cactus_skin:
      return {0.3f, 0.48f, 0.3f};
    case stone:
      return {0.52f, 0.5f, 0.47f};
    case blades:
      return {0.36f, 0.5f, 0.22f};
    case bush_leaves:
      return {0.22f, 0.36f, 0.17f};
    case palm_bark:
      return {0.45f, 0.37f, 0.27f};
    default:
      return {1, 0, 1};
  }
}

hs::Picture make_texture() {
  const int side = kCell * kGrid;
  hs::Picture p{side, side,
                std::vector<std::uint8_t>(static_cast<std::size_t>(side * side * 4), 0)};
  for (int s = 0; s < kSurfaces; ++s) {
    const int cx = (s % kGrid) * kCell, cy = (s / kGrid) * kCell;
    const Rgb c = surface_colour(s);
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        float shade = 0.8f + 0.4f * noise01(x, y, s);
        float alpha = 1;
        if (s == birch_bark && noise01(x / 6, y / 2, 99) > 0.8f) shade = 0.25f;  // dark marks
        if (s == bark || s == palm_bark) shade *= 0.85f + 0.3f * noise01(x, y / 8, 7);  // furrows
        if (s == blades || s == palm_fronds) {
          // Darker at the foot, lighter at the tip (row 0 is the tip).
          const float top = static_cast<float>(y) / kCell;
          shade *= 1.15f - 0.45f * top;
        }
        const std::size_t at = (static_cast<std::size_t>(cy + y) * side + cx + x) * 4;
        p.rgba[at + 0] = static_cast<std::uint8_t>(std::clamp(c.r * shade, 0.0f, 1.0f) * 255);
        p.rgba[at + 1] = static_cast<std::uint8_t>(std::clamp(c.g * shade, 0.0f, 1.0f) * 255);
        p.rgba[at + 2] = static_cast<std::uint8_t>(std::clamp(c.b * shade, 0.0f, 1.0f) * 255);
        p.rgba[at + 3] = static_cast<std::uint8_t>(alpha * 255);
      }
  }
  return p;
}

// A UV inside a surface's cell; (u, v) in [0, 1] spans its middle.
Vec2 cell_uv(int s, float u, float v, float inset = 0.2f) {
  const float side = static_cast<float>(kCell * kGrid);
  const int column = s % kGrid, row = s / kGrid;
  const float x0 = static_cast<float>(column * kCell), y0 = static_cast<float>(row * kCell);
  const float span = static_cast<float>(kCell) * (1 - 2 * inset);
  return {(x0 + kCell * inset + u * span) / side, (y0 + kCell * inset + v * span) / side};
}

// Builds a model part by part; each part's triangles face away from its own centre.
class Builder {
 public:
  explicit Builder(int detail) : detail_(detail) {}

  // A frustum from `base` (radius r0) up `height` to radius r1, leaning by `lean` at the top.
  void frustum(Vec3 base, float r0, float r1, float height, int surface, Vec3 lean = {},
               bool bottom = false) {
    const int n = std::max(4, segments(8));
    const auto first = static_cast<std::uint32_t>(g_.positions.size());
    // Rings square to the axis, so a leaning branch stays round.
    const Vec3 axis_vector{lean.x, height, lean.z};
    const float length = std::max(axis_vector.length(), 1e-3f);
    const Vec3 axis = axis_vector * (1.0f / length);
    const Vec3 u =
        cross(axis, std::fabs(axis.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 0, 1}).normalized();
    const Vec3 v = cross(u, axis);
    for (int ring = 0; ring < 2; ++ring) {
      const float r = ring == 0 ? r0 : r1;
      const Vec3 c = ring == 0 ? base : base + axis_vector;
      for (int i = 0; i <= n; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(n) * 2 * hs::kPi;
        const Vec3 radial = u * std::cos(a) + v * std::sin(a);
        put({c + radial * r, radial + axis * ((r0 - r1) / length),
             cell_uv(surface, static_cast<float>(i) / static_cast<float>(n),
                     static_cast<float>(ring))});
      }
    }
    const auto row = static_cast<std::uint32_t>(n + 1);
    for (int i = 0; i < n; ++i) {
      const std::uint32_t a = first + static_cast<std::uint32_t>(i);
      tri(a, a + row, a + 1);
      tri(a + 1, a + row, a + row + 1);
    }
    if (bottom) {
      // The underside has its own vertices: it faces down, not out like the side.
      const auto centre = static_cast<std::uint32_t>(g_.positions.size());
      put({base, {0, -1, 0}, cell_uv(surface, 0.5f, 0.5f)});
      for (int i = 0; i <= n; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(n) * 2 * hs::kPi;
        put({base + Vec3{std::cos(a) * r0, 0, std::sin(a) * r0},
             {0, -1, 0},
             cell_uv(surface, 0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a))});
      }
      for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(n); ++i)
        tri(centre, centre + 2 + i, centre + 1 + i);
    }
    orient(first, base + Vec3{lean.x * 0.5f, height * 0.5f, lean.z * 0.5f});
  }

  // A lumpy ellipsoid: a crown, a bush, a stone.
  void blob(Vec3 centre, Vec3 radii, int surface, float lumps, int salt) {
    const int n = std::max(5, segments(9)), rings = std::max(3, segments(6));
    const auto first = static_cast<std::uint32_t>(g_.positions.size());
    for (int j = 0; j <= rings; ++j) {
      const float t = static_cast<float>(j) / static_cast<float>(rings);
      const float phi = t * hs::kPi;
      for (int i = 0; i <= n; ++i) {
        const float a = static_cast<float>(i % n) / static_cast<float>(n) * 2 * hs::kPi;
        const Vec3 dir{std::sin(phi) * std::cos(a), std::cos(phi), std::sin(phi) * std::sin(a)};
        // The same bump at the seam and at the poles, so the surface stays closed.
        const int key_i = (j == 0 || j == rings) ? 0 : i % n;
        const float bump = 1 + lumps * (noise01(key_i, j, salt) - 0.5f);
        // The normal of the ellipsoid, not of the sphere it is stretched from.
        const Vec3 normal = Vec3{dir.x / radii.x, dir.y / radii.y, dir.z / radii.z}.normalized();
        put({centre + Vec3{dir.x * radii.x, dir.y * radii.y, dir.z * radii.z} * bump, normal,
             cell_uv(surface, static_cast<float>(i) / static_cast<float>(n), t)});
      }
    }
    const auto row = static_cast<std::uint32_t>(n + 1);
    for (int j = 0; j < rings; ++j)
      for (int i = 0; i < n; ++i) {
        const std::uint32_t a =
            first + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
        tri(a, a + 1, a + row);
        tri(a + 1, a + row + 1, a + row);
      }
    orient(first, centre);
  }

  // A flat card standing on `base`, turned `angle` radians, seen from both sides: a blade
  // tuft, a frond. `droop` bends its far end down (fronds).
  void card(Vec3 base, float width, float height, float angle, int surface, float tilt = 0,
            float droop = 0) {
    const Vec3 side{std::cos(angle) * width * 0.5f, 0, std::sin(angle) * width * 0.5f};
    const Vec3 out{-std::sin(angle), 0, std::cos(angle)};
    const Vec3 up = Vec3{0, std::cos(tilt), 0} + out * std::sin(tilt);
    const Vec3 top = base + up * height + Vec3{0, -droop, 0};
    const Vec3 mid = base + up * (height * 0.5f) + Vec3{0, -droop * 0.25f, 0};
    const Vec3 facing = cross(side, up).normalized();
    for (int face = 0; face < 2; ++face) {
      const auto first = static_cast<std::uint32_t>(g_.positions.size());
      // Lit as if they faced up a little: cards are thin, the light should not flip.
      const Vec3 n = (facing * (face == 0 ? 1.0f : -1.0f) + Vec3{0, 0.5f, 0}).normalized();
      put({base - side, n, cell_uv(surface, 0, 1, 0.02f)});
      put({base + side, n, cell_uv(surface, 1, 1, 0.02f)});
      put({mid + side, n, cell_uv(surface, 1, 0.5f, 0.02f)});
      put({mid - side, n, cell_uv(surface, 0, 0.5f, 0.02f)});
      put({top + side * 0.3f, n, cell_uv(surface, 0.65f, 0, 0.02f)});
      put({top - side * 0.3f, n, cell_uv(surface, 0.35f, 0, 0.02f)});
      if (face == 0) {
        tri(first, first + 1, first + 2);
        tri(first, first + 2, first + 3);
        tri(first + 3, first + 2, first + 4);
        tri(first + 3, first + 4, first + 5);
      } else {
        tri(first, first + 2, first + 1);
        tri(first, first + 3, first + 2);
        tri(first + 3, first + 4, first + 2);
        tri(first + 3, first + 5, first + 4);
      }
    }
  }

  // One blade of grass: a thin leaning triangle seen from both sides, no texture cut-out,
  // so the depth test keeps working for it as for any solid surface.
  void blade(Vec3 foot, float width, float height, float angle, float lean, int surface) {
    const Vec3 side{std::cos(angle) * width * 0.5f, 0, std::sin(angle) * width * 0.5f};
    const Vec3 out{-std::sin(angle), 0, std::cos(angle)};
    const Vec3 tip = foot + Vec3{0, height, 0} + out * lean;
    for (int face = 0; face < 2; ++face) {
      const auto first = static_cast<std::uint32_t>(g_.positions.size());
      const Vec3 n = (out * (face == 0 ? 1.0f : -1.0f) + Vec3{0, 1.2f, 0}).normalized();
      put({foot - side, n, cell_uv(surface, 0.2f, 1)});
      put({foot + side, n, cell_uv(surface, 0.8f, 1)});
      put({tip, n, cell_uv(surface, 0.5f, 0)});
      if (face == 0)
        tri(first, first + 1, first + 2);
      else
        tri(first, first + 2, first + 1);
    }
  }

  MeshData take() { return std::move(g_); }

 private:
  int segments(int full) const { return detail_ == 0 ? full : (full + 1) / 2; }
  void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { g_.add_triangle(a, b, c); }
  struct Corner {
    Vec3 position, normal;
    Vec2 uv;
  };
  // Props are not skinned and take their colour from the texture alone.
  void put(const Corner& c) { g_.add_vertex(c.position, c.normal, c.uv, {1, 1, 1, 1}, Skin{}); }
  // Turns every triangle added since `first` so it faces away from `centre`, and gives the
  // part's vertices unit normals pointing out.
  void orient(std::uint32_t first, Vec3 centre) {
    for (std::size_t t = 0; t < g_.indices.size(); t += 3) {
      if (g_.indices[t] < first) continue;
      const Vec3 a = g_.positions[g_.indices[t]], b = g_.positions[g_.indices[t + 1]],
                 c = g_.positions[g_.indices[t + 2]];
      const Vec3 n = cross(b - a, c - a);
      if (dot(n, (a + b + c) * (1.0f / 3) - centre) < 0)
        std::swap(g_.indices[t + 1], g_.indices[t + 2]);
    }
    for (std::size_t v = first; v < g_.positions.size(); ++v) {
      Vec3& n = g_.normals[v];
      if (dot(n, g_.positions[v] - centre) < 0) n = n * -1.0f;
      n = n.normalized();
    }
  }

  int detail_;
  MeshData g_;
};

using Recipe = void (*)(Builder&);

void pine(Builder& b, int tiers, float width, float tall, int surface) {
  b.frustum({0, 0, 0}, 0.28f, 0.06f, tall, bark);
  for (int i = 0; i < tiers; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(tiers);
    const float r = width * (1 - 0.75f * t);
    const float y = tall * (0.22f + 0.72f * t);
    b.frustum({0, y, 0}, r, 0.05f, tall * 0.24f, surface, {}, true);
  }
}

void recipe_pine(Builder& b) {
  pine(b, 5, 2.6f, 12, needles);
}
void recipe_conifer(Builder& b) {
  pine(b, 7, 2.1f, 14, needles);
}

void recipe_birch(Builder& b) {
  b.frustum({0, 0, 0}, 0.18f, 0.07f, 11, birch_bark);
  b.blob({0.3f, 8.2f, 0}, {1.7f, 2.6f, 1.6f}, leaves, 0.35f, 11);
  b.blob({-0.6f, 6.6f, 0.4f}, {1.5f, 1.8f, 1.5f}, leaves, 0.35f, 12);
  b.blob({0.2f, 10.0f, -0.3f}, {1.1f, 1.4f, 1.1f}, leaves, 0.35f, 13);
}

void recipe_broadleaf(Builder& b) {
  b.frustum({0, 0, 0}, 0.38f, 0.22f, 6.5f, bark);
  b.blob({0, 8.5f, 0}, {3.6f, 2.9f, 3.4f}, leaves, 0.3f, 21);
  b.blob({1.6f, 7.3f, 0.8f}, {2.2f, 1.9f, 2.2f}, leaves, 0.35f, 22);
  b.blob({-1.5f, 7.6f, -0.9f}, {2.3f, 2.0f, 2.1f}, leaves, 0.35f, 23);
}

void recipe_acacia(Builder& b) {
  b.frustum({0, 0, 0}, 0.26f, 0.16f, 4.2f, bark, {0.5f, 0, 0});
  b.frustum({0.5f, 4.2f, 0}, 0.16f, 0.08f, 1.8f, bark, {1.4f, 0, 0.5f});
  b.frustum({0.5f, 4.2f, 0}, 0.16f, 0.08f, 1.6f, bark, {-1.2f, 0, -0.6f});
  b.blob({0.6f, 6.3f, 0}, {4.6f, 0.85f, 4.1f}, acacia_leaves, 0.12f, 31);
}

void recipe_palm(Builder& b) {
  // A trunk that bends as it rises, in three pieces.
  Vec3 at{0, 0, 0};
  const Vec3 lean{0.35f, 0, 0.1f};
  for (int i = 0; i < 3; ++i) {
    const float r0 = 0.24f - 0.04f * static_cast<float>(i);
    b.frustum(at, r0, r0 - 0.04f, 3.2f, palm_bark, lean * static_cast<float>(i + 1) * 0.5f);
    at = at + Vec3{lean.x * static_cast<float>(i + 1) * 0.5f, 3.2f,
                   lean.z * static_cast<float>(i + 1) * 0.5f};
  }
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) / 8 * 2 * hs::kPi;
    b.card(at, 1.1f, 3.4f, a, palm_fronds, 1.15f, 1.6f);
  }
}

void recipe_cactus(Builder& b) {
  b.frustum({0, 0, 0}, 0.32f, 0.28f, 3.6f, cactus_skin);
  b.blob({0, 3.6f, 0}, {0.28f, 0.3f, 0.28f}, cactus_skin, 0.05f, 41);
  b.frustum({0.25f, 1.3f, 0}, 0.16f, 0.16f, 0.5f, cactus_skin, {0.45f, 0, 0});
  b.frustum({0.72f, 1.7f, 0}, 0.16f, 0.14f, 1.1f, cactus_skin);
  b.blob({0.72f, 2.8f, 0}, {0.14f, 0.16f, 0.14f}, cactus_skin, 0.05f, 42);
  b.frustum({-0.25f, 1.9f, 0}, 0.14f, 0.14f, 0.45f, cactus_skin, {-0.4f, 0, 0});
  b.frustum({-0.66f, 2.3f, 0}, 0.14f, 0.12f, 0.8f, cactus_skin);
}

void recipe_bush(Builder& b) {
  b.blob({0, 0.55f, 0}, {1.0f, 0.7f, 0.95f}, bush_leaves, 0.4f, 51);
  b.blob({0.6f, 0.45f, 0.3f}, {0.7f, 0.55f, 0.7f}, bush_leaves, 0.4f, 52);
  b.blob({-0.5f, 0.4f, -0.4f}, {0.65f, 0.5f, 0.65f}, bush_leaves, 0.4f, 53);
}

void recipe_grass(Builder& b) {
  // Blades round the tuft's foot, taller in the middle, leaning outwards.
  for (int i = 0; i < 14; ++i) {
    const float a = static_cast<float>(i) * 2.399963f;  // the golden angle: no two in line
    const float r = 0.05f + 0.22f * noise01(i, 1, 71);
    const float h = 0.35f + 0.3f * noise01(i, 2, 71) * (1 - r);
    b.blade({std::cos(a) * r, 0, std::sin(a) * r}, 0.07f, h, a + 1.2f, 0.08f + 0.2f * r,
            i % 3 == 0 ? blades : bush_leaves);
  }
}

void recipe_rock(Builder& b) {
  b.blob({0, 0.25f, 0}, {1.0f, 0.65f, 0.85f}, stone, 0.45f, 61);
}

struct Entry {
  std::string_view shape;
  Recipe recipe;
};

constexpr std::array<Entry, 10> kShapes{{
    {"pine", recipe_pine},
    {"birch", recipe_birch},
    {"broadleaf", recipe_broadleaf},
    {"spruce", recipe_conifer},
    {"acacia", recipe_acacia},
    {"palm", recipe_palm},
    {"cactus", recipe_cactus},
    {"bush", recipe_bush},
    {"grass", recipe_grass},
    {"rock", recipe_rock},
}};

}  // namespace

std::optional<PropShape> make_prop_shape(std::string_view shape) {
  for (const Entry& e : kShapes) {
    if (e.shape != shape) continue;
    Builder full(0), reduced(1);
    e.recipe(full);
    e.recipe(reduced);
    return PropShape{full.take(), reduced.take()};
  }
  return std::nullopt;
}

hs::Picture prop_texture() {
  return make_texture();
}

}  // namespace modelgen
