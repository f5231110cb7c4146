/*
 * Paints the coat of an animal as a square side-view picture, one pixel at a time. Each pixel is
 * turned into a point in the model's z and y, sorted into a body region with a height coordinate
 * k, given a belly-to-back colour, overlaid with the species' pattern and finally roughened with
 * grain. Noise and cell patterns come from an integer hash with fixed seeds, so the same inputs
 * repeat the same picture and no state is kept between pixels.
 */
#include "app/modelgen/coat.h"

#include <cmath>
#include <cstdint>

namespace modelgen {
namespace {

// Unsigned arithmetic wraps, so negative lattice coordinates, which occur behind the model's
// origin, hash as well as positive ones. A different seed gives an unrelated pattern on the same
// lattice.
std::uint32_t hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                    static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

// Keeps 24 bits because a float holds that many exactly; the result runs from 0 to 1 inclusive.
float unit(std::uint32_t h) {
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

float value_noise(float x, float y, std::uint32_t seed) {
  // Floor, not truncation: x = -0.3 must fall in cell -1 with tx = 0.7, or the noise would fold
  // over at zero.
  const float fx = std::floor(x), fy = std::floor(y);
  const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
  float tx = x - fx, ty = y - fy;
  // Easing flattens the slope at lattice lines, hiding the grid.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const float a = unit(hash(ix, iy, seed)), b = unit(hash(ix + 1, iy, seed));
  const float c = unit(hash(ix, iy + 1, seed)), d = unit(hash(ix + 1, iy + 1, seed));
  return hs::lerp(hs::lerp(a, b, tx), hs::lerp(c, d, tx), ty);
}

// Distances to the nearest and second nearest of the jittered points of a cell grid.
struct Cells {
  // Measured in cells, not metres, so thresholds on them scale with the size passed in.
  float f1, f2;
  float id;  // a random value of the nearest cell
};
Cells cells(float x, float y, float size, std::uint32_t seed) {
  const float gx = x / size, gy = y / size;
  const auto cx = static_cast<std::int32_t>(std::floor(gx)),
             cy = static_cast<std::int32_t>(std::floor(gy));
  Cells out{1e9f, 1e9f, 0};
  // The nearest point may lie in a neighbouring cell, so the surrounding ring is searched too.
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const std::uint32_t h = hash(cx + dx, cy + dy, seed);
      const float px = static_cast<float>(cx + dx) + 0.15f + 0.7f * unit(h);
      // Rehashing h gives a y offset that does not simply follow the x offset.
      const float py = static_cast<float>(cy + dy) + 0.15f + 0.7f * unit(h * 2654435761u + 1);
      const float d = std::hypot(gx - px, gy - py);
      if (d < out.f1) {
        // The old nearest becomes second nearest before it is overwritten.
        out.f2 = out.f1;
        out.f1 = d;
        out.id = unit(h ^ 0x9e3779b9u);
      } else if (d < out.f2) {
        out.f2 = d;
      }
    }
  }
  return out;
}

Rgba mix(Rgba a, Rgba b, float t) {
  t = hs::clamp01(t);
  return {hs::lerp(a[0], b[0], t), hs::lerp(a[1], b[1], t), hs::lerp(a[2], b[2], t), 1};
}

Rgba scaled(Rgba c, float k) {
  return {c[0] * k, c[1] * k, c[2] * k, 1};
}

// Needs a and b to differ, since it divides by their distance.
float smoothstep(float a, float b, float x) {
  const float t = hs::clamp01((x - a) / (b - a));
  return t * t * (3 - 2 * t);
}

enum class Region { torso, neck_head, leg, tail };

struct Where {
  Region region;
  float k;      // -1 at the belly line, +1 on the back
  float along;  // metres along the neck from its base, in the neck and head
};

// Which part of the side view a point of the coat belongs to.
Where locate(const Layout& l, float z, float y) {
  const float t = hs::clamp01((z - l.z_rear) / (l.z_front - l.z_rear));
  // The centre line passes hip height at t = 0.22 and chest height at t = 0.78, where the layout
  // places the legs, with a slight sag added mid-torso.
  const float centre =
      hs::lerp(l.hip_y, l.chest_y, (t - 0.22f) / 0.56f) - l.depth * 0.05f * std::sin(t * hs::kPi);
  const float half = l.depth * 0.5f * hs::lerp(0.9f, 1.0f, t);
  const float top = centre + half;
  // Tested first, so anything behind the rump counts as tail at every height, and k is not clamped
  // there.
  if (z < l.z_rear) return {Region::tail, (y - centre) / half, 0};
  // Above the torso at its front: the neck and the head, measured about their centre line.
  if (z > l.neck_base.z - l.neck_r0 && y > top - half * 0.3f) {
    const Vec3 p{0, y, z};
    const Vec3 a = l.neck_base, b = l.head_pos, c = l.head_tip;
    const auto nearest = [](Vec3 p, Vec3 a, Vec3 b, float& s) {
      const Vec3 ab = b - a;
      // Clamping keeps the nearest point on the segment; the floor on the divisor covers a segment
      // of zero length.
      s = hs::clamp01(hs::dot(p - a, ab) / std::max(ab.length_squared(), 1e-6f));
      return a + ab * s;
    };
    float s1 = 0, s2 = 0;
    const Vec3 q1 = nearest(p, a, b, s1), q2 = nearest(p, b, c, s2);
    const bool on_head = (p - q2).length() < (p - q1).length();
    const Vec3 q = on_head ? q2 : q1;
    const float r = on_head ? l.head_ry : hs::lerp(l.neck_r0, l.neck_r1, s1);
    // Distance on the head continues from the full neck length, so bands run across the joint
    // without a jump.
    const float along = on_head ? (b - a).length() + (c - b).length() * s2 : (b - a).length() * s1;
    return {Region::neck_head, hs::clamp((y - q.y) / std::max(r, 1e-3f), -1.5f, 1.5f), along};
  }
  if (y < centre - half * 0.8f && z > l.z_rear) return {Region::leg, -1, 0};
  return {Region::torso, (y - centre) / half, 0};
}

Rgba base_colour(const SpeciesRow& s, const Where& w) {
  const float back = smoothstep(-0.75f, 0.45f, w.k);
  // Legs carry a constant k of -1, which would give pure belly colour, so they get a fixed blend
  // instead.
  if (w.region == Region::leg) return mix(s.belly, s.back, 0.55f);
  return mix(s.belly, s.back, back);
}

// Each coat name has a branch that returns, and an unknown name leaves the base colour. Most
// lengths are fractions of shoulder height, which must not be zero because it is a divisor.
Rgba pattern(const SpeciesRow& s, const Layout& l, const Where& w, float z, float y, Rgba c) {
  const Rgba m = s.marks;
  const float S = s.shoulder;
  if (s.coat == "stripes") {
    // The warp is in stripe periods, so it bends a stripe sideways by up to 0.45 of its spacing.
    const float warp = 0.45f * value_noise(z * 4 / S, y * 4 / S, 7);
    if (w.region == Region::leg) {
      const float v = std::sin(2 * hs::kPi * (y / (0.09f * S) + warp));
      return v > 0.75f && y > l.fore_length * 0.35f ? mix(c, m, 0.85f) : c;
    }
    if (w.region == Region::tail) {
      return std::sin(2 * hs::kPi * (z / (0.1f * S))) > 0.2f ? m : c;
    }
    if (w.k < -0.45f) return c;  // the white belly
    const float freq = w.region == Region::neck_head ? 0.07f : 0.12f;
    const float v = std::sin(2 * hs::kPi * (z / (freq * S) + warp + 0.15f * w.k));
    // At k = -0.45 width is 0.55 and the sine must pass 0.67, marking about 27% of a period; at k
    // = 1 it must pass 0.49, marking about 34%.
    const float width = 0.55f + 0.3f * (w.k + 0.45f) / 1.45f;  // stripes thin toward the belly
    return v > 1.0f - width * 0.6f ? mix(c, m, 0.92f) : c;
  }
  if (s.coat == "zebra") {
    const float warp = 0.25f * value_noise(z * 3 / S, y * 3 / S, 11);
    float v = 0;
    if (w.region == Region::leg)
      v = std::sin(2 * hs::kPi * (y / (0.075f * S) + warp));
    else if (w.region == Region::neck_head)
      v = std::sin(2 * hs::kPi * (w.along / (0.11f * S) + warp));
    else if (w.region == Region::tail)
      v = std::sin(2 * hs::kPi * (y / (0.08f * S)));
    else
      v = std::sin(2 * hs::kPi * (z / (0.13f * S) + warp + 0.1f * w.k * (z < 0 ? -2.0f : 0.0f)));
    if (w.region == Region::torso && w.k < -0.85f) return c;
    return v > 0.0f ? m : c;
  }
  if (s.coat == "rosettes") {
    const Cells cc = cells(z + 0.3f * value_noise(z * 8, y * 8, 3) * 0.05f, y, 0.075f * S, 5);
    if (w.region == Region::leg || w.region == Region::neck_head || w.region == Region::tail)
      return cc.f1 < 0.28f ? m : c;
    // The ring lies between 0.22 and 0.42 cells from the centre; the cell's id shifts the sine, so
    // its breaks fall at different radii from one rosette to the next.
    if (cc.f1 > 0.22f && cc.f1 < 0.42f && std::sin(cc.f1 * 40 + cc.id * 6) > -0.6f) return m;
    return cc.f1 <= 0.22f ? scaled(c, 0.85f) : c;
  }
  if (s.coat == "spots") {
    const Cells cc = cells(z, y, 0.1f * S, 9);
    if (w.region == Region::neck_head && w.along > 0.2f) return c;
    return cc.f1 < 0.26f ? mix(c, m, 0.8f) : c;
  }
  if (s.coat == "patches") {
    const Cells cc = cells(z + 0.1f * value_noise(z * 6, y * 6, 13), y, 0.075f * S, 17);
    // This difference is zero midway between two points, so small values trace the seams between
    // patches.
    const float line = cc.f2 - cc.f1;
    if (w.region == Region::leg && y < l.fore_length * 0.4f) return mix(s.belly, c, 0.3f);
    if (line < 0.16f) return s.belly;
    return mix(m, scaled(m, 1.25f), cc.id);
  }
  if (s.coat == "saddle") {
    if (w.region == Region::torso) return mix(c, m, 0.7f * smoothstep(0.35f, 0.85f, w.k));
    return c;
  }
  if (s.coat == "flank_stripe") {
    if (w.region == Region::torso && std::fabs(w.k + 0.2f) < 0.11f) return m;
    return c;
  }
  if (s.coat == "silverback") {
    const float mid = (l.z_rear + l.z_front) * 0.5f;
    // Opacity starts from zero at k = -0.2, so the lower edge fades in, while the front and rear
    // edges are sharp.
    if (w.region == Region::torso && w.k > -0.2f && std::fabs(z - mid) < l.torso * 0.32f)
      return mix(c, m, 0.75f * smoothstep(-0.2f, 0.3f, w.k));
    return c;
  }
  if (s.coat == "wrinkles") {
    const float v =
        std::sin(2 * hs::kPi * (y / (0.035f * S) + 0.8f * value_noise(z * 9, y * 3, 19)));
    return scaled(c, v > 0.85f ? 0.82f : 1.0f);
  }
  return c;
}

}  // namespace

hs::Picture paint_coat(const SpeciesRow& s, const Layout& l, const SideProjection& proj, int size) {
  hs::Picture pic;
  pic.width = pic.height = size;
  // Widening before multiplying avoids int overflow for a large size.
  pic.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      // Samples pixel centres: with size 4 the first u is 0.125.
      const float u = (static_cast<float>(px) + 0.5f) / static_cast<float>(size);
      const float v = (static_cast<float>(py) + 0.5f) / static_cast<float>(size);
      const float z = hs::lerp(proj.z_min, proj.z_max, u);
      // y_max comes first because row 0 is the top of the picture.
      const float y = hs::lerp(proj.y_max, proj.y_min, v);
      const Where w = locate(l, z, y);
      Rgba c = pattern(s, l, w, z, y, base_colour(s, w));
      // A white rump patch under the tail.
      if (s.has("white_tail") && w.region == Region::torso && z < l.z_rear + 0.08f * l.torso &&
          w.k > -0.5f && w.k < 0.6f)
        c = mix(c, Rgba{0.97f, 0.96f, 0.94f, 1}, 0.85f);
      // Fur: a little grain so nothing looks painted flat.
      const float grain =
          0.93f + 0.1f * value_noise(z * 60, y * 60, 23) + 0.04f * value_noise(z * 9, y * 9, 29);
      // Applied after the pattern so marks and ground share the grain, which runs from 0.93 to
      // 1.07.
      c = scaled(c, grain);
      // The last 8 by 8 pixels stay pure white whatever the coat.
      const bool plain_corner = px >= size - 8 && py >= size - 8;
      std::uint8_t* out = &pic.rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size) +
                                     static_cast<std::size_t>(px)) *
                                    4];
      // Brightened tones and grain can push a channel above 1, so it is clamped before narrowing
      // to a byte.
      for (int i = 0; i < 3; ++i)
        out[i] = plain_corner ? 255
                              : static_cast<std::uint8_t>(
                                    std::lround(hs::clamp01(c[static_cast<std::size_t>(i)]) * 255));
      out[3] = 255;
    }
  }
  return pic;
}

}  // namespace modelgen
