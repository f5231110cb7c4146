/*
 * Turns cross-sections, lathe profiles and paths into triangles appended to a MeshData. The loft,
 * the lathe and the sweep each build a list of point rings with a colour and a hard flag per ring,
 * hand it to emit_rings to be cut into smooth strips, and then put flat caps on the ends. Bars
 * take another road: they describe their rings to add_tube. The rings of one shape must have
 * equally many points, starting at the side axis and turning towards up, because the strips join
 * points by index and take their winding from that order.
 */
#include "app/modelgen/rifle_shapes.h"

#include <cmath>

#include "app/modelgen/rifle_grain.h"

namespace modelgen {
namespace {

using Ring3 = std::vector<Vec3>;

// Raises the magnitude and keeps the sign, since pow of a negative base with a fractional exponent
// gives NaN. With power 2 / exponent on cosine and sine this draws a superellipse: exponent 2
// gives power 1, a plain ellipse, while exponent 8 gives power 0.25, which pushes 0.5 out to about
// 0.84 and so squares the corners.
float signed_power(float v, float p) {
  return std::copysign(std::pow(std::fabs(v), p), v);
}

// Rings [from, to] joined into one smooth strip.
void emit_strip(MeshData& mesh, const std::vector<Ring3>& rings, const std::vector<Rgba>& colours,
                std::size_t from, std::size_t to, const Skin& skin, bool grain) {
  // Both starting positions are taken before anything is added, so the smoothing at the end is
  // told where this strip begins.
  const std::uint32_t first_vertex = mesh.vertex_count();
  const std::size_t first_index = mesh.indices.size();
  const std::size_t sides = rings[from].size();
  for (std::size_t i = from; i <= to; ++i)
    for (const Vec3& p : rings[i])
      mesh.add_vertex(p, {}, grain ? grain_uv(p) : kPlainUv, colours[i], skin);
  // The modulo joins the last point of a ring back to its first, so the seam shares vertices and
  // is smoothed like the other edges.
  const auto at = [&](std::size_t ring, std::size_t k) {
    return first_vertex + static_cast<std::uint32_t>((ring - from) * sides + k % sides);
  };
  for (std::size_t i = from; i < to; ++i) {
    for (std::size_t k = 0; k < sides; ++k) {
      mesh.add_triangle(at(i, k), at(i, k + 1), at(i + 1, k));
      mesh.add_triangle(at(i, k + 1), at(i + 1, k + 1), at(i + 1, k));
    }
  }
  // The vertices went in with empty normals. A ring where two strips meet was added once for each,
  // so the two sides keep separate normals and the edge stays crisp.
  mesh.smooth_normals(first_vertex, first_index);
}

// A flat fan closing a ring; `facing` is the outward normal.
void emit_cap(MeshData& mesh, const Ring3& ring, Vec3 centre, Vec3 facing, Rgba colour,
              const Skin& skin, bool at_end) {
  // The ring is added again with the flat normal rather than shared with the strip, whose normals
  // point sideways.
  const std::uint32_t first = mesh.vertex_count();
  for (const Vec3& p : ring) mesh.add_vertex(p, facing, kPlainUv, colour, skin);
  const std::uint32_t middle = mesh.add_vertex(centre, facing, kPlainUv, colour, skin);
  const std::uint32_t n = static_cast<std::uint32_t>(ring.size());
  for (std::uint32_t k = 0; k < n; ++k) {
    const std::uint32_t a = first + k, b = first + (k + 1) % n;
    // The ring runs the same way round at both ends, so the near cap swaps two corners to face
    // backwards along the axis.
    if (at_end)
      mesh.add_triangle(a, b, middle);
    else
      mesh.add_triangle(b, a, middle);
  }
}

// Smooth runs between hard rings; a hard ring ends one run and starts the next.
void emit_rings(MeshData& mesh, const std::vector<Ring3>& rings, const std::vector<Rgba>& colours,
                const std::vector<bool>& hard, const Skin& skin,
                const std::vector<bool>& grain = {}) {
  // The last ring ends a run whether or not it is hard, and a flag on ring 0 has no effect. With
  // five rings and only ring 2 hard, the strips are 0 to 2 and 2 to 4. Grain is used only when
  // both end rings of a run ask for it.
  std::size_t start = 0;
  for (std::size_t i = 1; i < rings.size(); ++i) {
    if (hard[i] || i + 1 == rings.size()) {
      emit_strip(mesh, rings, colours, start, i, skin, !grain.empty() && grain[start] && grain[i]);
      start = i;
    }
  }
}

Vec3 centroid(const Ring3& ring) {
  Vec3 c;
  for (const Vec3& p : ring) c += p;
  return c * (1.0f / static_cast<float>(ring.size()));
}

void close_ends(MeshData& mesh, const std::vector<Ring3>& rings, const std::vector<Rgba>& colours,
                Vec3 axis, const Skin& skin) {
  emit_cap(mesh, rings.front(), centroid(rings.front()), axis * -1.0f, colours.front(), skin,
           false);
  emit_cap(mesh, rings.back(), centroid(rings.back()), axis, colours.back(), skin, true);
}

// Gives a right-handed frame, side × up = axis; for the bore (+z) that is side +x and up +y. An
// axis close to vertical switches the hint to +z, as its cross product with +y would shrink
// towards zero.
void frame_across(Vec3 axis, Vec3& side, Vec3& up) {
  Vec3 hint = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
  side = hs::cross(hint, axis).normalized();
  up = hs::cross(axis, side);
}

}  // namespace

// Alpha passes through unchanged, and a factor above 1 brightens until a channel stops at 1.
Rgba shade(Rgba colour, float factor) {
  return {hs::clamp01(colour[0] * factor), hs::clamp01(colour[1] * factor),
          hs::clamp01(colour[2] * factor), colour[3]};
}

void add_loft(MeshData& mesh, const std::vector<Section>& sections, int sides, const Skin& skin) {
  if (sections.size() < 2) return;
  std::vector<Ring3> rings;
  std::vector<Rgba> colours;
  std::vector<bool> hard, grain;
  for (const Section& s : sections) {
    Ring3 ring;
    const float mid = (s.top + s.bottom) * 0.5f, power = 2.0f / s.exponent;
    for (int k = 0; k < sides; ++k) {
      const float a = 2.0f * hs::kPi * static_cast<float>(k) / static_cast<float>(sides);
      const float c = std::cos(a), sn = std::sin(a);
      const float x = s.x + s.half_width * signed_power(c, power);
      const float y = mid + (sn >= 0 ? s.top - mid : mid - s.bottom) * signed_power(sn, power);
      ring.push_back({x, y, s.z});
    }
    rings.push_back(std::move(ring));
    colours.push_back(s.colour);
    hard.push_back(s.hard);
    grain.push_back(s.grain);
  }
  // Sections must come in rising z: the caps assume that the first one faces -z and the last one
  // +z, and the side faces would turn inwards otherwise.
  emit_rings(mesh, rings, colours, hard, skin, grain);
  close_ends(mesh, rings, colours, {0, 0, 1}, skin);
}

void add_lathe(MeshData& mesh, const std::vector<ProfilePoint>& profile, const Lathe& lathe,
               const Skin& skin) {
  if (profile.size() < 2) return;
  Vec3 side, up;
  const Vec3 axis = lathe.axis.normalized();
  frame_across(axis, side, up);
  std::vector<Ring3> rings;
  std::vector<Rgba> colours;
  std::vector<bool> hard;
  for (std::size_t i = 0; i < profile.size(); ++i) {
    const ProfilePoint& p = profile[i];
    const bool fluted = lathe.flutes > 0 && p.z >= lathe.flute_from && p.z < lathe.flute_to;
    Ring3 ring;
    for (int k = 0; k < lathe.sides; ++k) {
      const float a = 2.0f * hs::kPi * static_cast<float>(k) / static_cast<float>(lathe.sides);
      float r = p.r;
      // Each groove is deepest, 12% of the radius, where the cosine is 1, and the fourth power
      // keeps it narrow. With 24 sides and 6 flutes, every fourth point drops to 0.88 r and the
      // three between stay at r.
      if (fluted)
        r *= 1.0f -
             0.12f * std::pow(std::max(0.0f, std::cos(a * static_cast<float>(lathe.flutes))), 4.0f);
      ring.push_back(lathe.origin + axis * p.z + side * (std::cos(a) * r) + up * (std::sin(a) * r));
    }
    rings.push_back(std::move(ring));
    colours.push_back(p.colour);
  }
  // A step (two points at one z) is its own flat strip with crisp edges on both sides; a
  // change of colour is a crisp edge too.
  const auto same_z = [&](std::size_t i, std::size_t j) {
    return j < profile.size() && std::fabs(profile[i].z - profile[j].z) < 1e-6f;
  };
  for (std::size_t i = 0; i < profile.size(); ++i) {
    // The i > 0 tests keep i - 1 from wrapping round at the first point, and same_z itself rejects
    // an index past the end.
    const bool recolour = i > 0 && profile[i - 1].colour != profile[i].colour;
    hard.push_back(recolour || (i > 0 && same_z(i, i - 1)) || same_z(i, i + 1));
  }
  emit_rings(mesh, rings, colours, hard, skin);
  // A profile that starts or ends at radius 0 already closes to a point and needs no cap.
  if (profile.front().r > 0)
    emit_cap(mesh, rings.front(), lathe.origin + axis * profile.front().z, axis * -1.0f,
             colours.front(), skin, false);
  if (profile.back().r > 0)
    emit_cap(mesh, rings.back(), lathe.origin + axis * profile.back().z, axis, colours.back(), skin,
             true);
}

namespace {

// Rings along a path with radii (across, up) per point.
void add_rings_along(MeshData& mesh, const std::vector<Vec3>& path, const std::vector<Vec2>& radii,
                     Rgba colour, const Skin& skin, Vec3 up_hint, int sides) {
  std::vector<Ring> rings;
  for (std::size_t i = 0; i < path.size(); ++i) {
    Ring r;
    r.centre = path[i];
    r.rx = radii[i].x;
    r.ry = radii[i].y;
    r.skin = skin;
    r.paint = Paint::plain(colour);
    rings.push_back(r);
  }
  add_tube(mesh, rings, {sides, up_hint, true, true}, SideProjection{});
}

}  // namespace

void add_tapered_bar(MeshData& mesh, const std::vector<Vec3>& path, const std::vector<float>& radii,
                     Rgba colour, const Skin& skin, Vec3 up_hint, int sides) {
  std::vector<Vec2> r;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // A list shorter than the path repeats its last radius for the remaining points, so it must
    // hold at least one value.
    const float v = radii[std::min(i, radii.size() - 1)];
    r.push_back({v, v});
  }
  add_rings_along(mesh, path, r, colour, skin, up_hint, sides);
}

void add_bar(MeshData& mesh, const std::vector<Vec3>& path, float rx, float ry, Rgba colour,
             const Skin& skin, Vec3 up_hint, int sides) {
  add_rings_along(mesh, path, std::vector<Vec2>(path.size(), Vec2{rx, ry}), colour, skin, up_hint,
                  sides);
}

void add_block(MeshData& mesh, Vec3 centre, Vec3 size, Rgba colour, const Skin& skin,
               float exponent) {
  const Vec3 h = size * 0.5f;
  std::vector<Section> s;
  // Two sections, rear then front, are enough: the rounding is in the x-y outline alone, and the
  // two z faces stay flat.
  for (float dz : {-h.z, h.z}) {
    Section sec;
    sec.z = centre.z + dz;
    sec.x = centre.x;
    sec.half_width = h.x;
    sec.top = centre.y + h.y;
    sec.bottom = centre.y - h.y;
    sec.exponent = exponent;
    sec.colour = colour;
    s.push_back(sec);
  }
  add_loft(mesh, s, 16, skin);
}

}  // namespace modelgen

namespace modelgen {

void add_sweep(MeshData& mesh, const std::vector<Vec3>& path, float half_width, float half_depth,
               float exponent, Rgba colour, const Skin& skin, bool grain) {
  if (path.size() < 2) return;
  std::vector<Ring3> rings;
  std::vector<Rgba> colours;
  std::vector<bool> hard;
  const float power = 2.0f / exponent;
  const int sides = 16;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // The tangent spans the two neighbours, or the single one at an end, so a ring at a bend tilts
    // halfway. Neighbours must not coincide, or the direction is lost.
    const std::size_t a = i == 0 ? 0 : i - 1, b = std::min(i + 1, path.size() - 1);
    const Vec3 tangent = (path[b] - path[a]).normalized();
    // Side is fixed at +x so the rings cannot twist along the path; this is why the path has to
    // stay in the y-z plane.
    const Vec3 side{1, 0, 0};
    const Vec3 up = hs::cross(tangent, side).normalized();
    Ring3 ring;
    for (int k = 0; k < sides; ++k) {
      const float t = 2.0f * hs::kPi * static_cast<float>(k) / static_cast<float>(sides);
      ring.push_back(path[i] + side * (half_width * signed_power(std::cos(t), power)) +
                     up * (half_depth * signed_power(std::sin(t), power)));
    }
    rings.push_back(std::move(ring));
    colours.push_back(colour);
    // With no hard ring the whole sweep is one smooth strip, and only the caps have sharp rims.
    hard.push_back(false);
  }
  emit_rings(mesh, rings, colours, hard, skin, std::vector<bool>(rings.size(), grain));
  const Vec3 first = (path[1] - path[0]).normalized();
  const Vec3 last = (path[path.size() - 1] - path[path.size() - 2]).normalized();
  emit_cap(mesh, rings.front(), path.front(), first * -1.0f, colour, skin, false);
  emit_cap(mesh, rings.back(), path.back(), last, colour, skin, true);
}

}  // namespace modelgen
