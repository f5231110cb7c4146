/*
 * Paints two RGBA pictures of the ground from layered value noise. The colour map covers a whole
 * terrain, choosing colours by height, slope and world position, with the share of rock in alpha.
 * The detail picture holds fine structure instead: surface slopes in red and green, the brightness
 * of the loose ground in blue and that of rock in alpha. Both are repeatable, since the noise
 * hashes lattice coordinates with a salt and keeps no state; differing salts keep the patterns
 * from lining up.
 */
#include "app/desktop/ground_textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hs::desktop {
namespace {

// A repeatable pseudo-random value in [0, 1] for a lattice point. A period of 0 means no wrapping.
float lattice(int x, int y, int salt, int period) {
  if (period > 0) {
    // The remainder of a negative number is negative in C++, hence the second step: with period 8,
    // -1 becomes -1 + 8 = 7.
    x = (x % period + period) % period;
    y = (y % period + period) % period;
  }
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                    static_cast<std::uint32_t>(y) * 0xd8163841u ^
                    static_cast<std::uint32_t>(salt) * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The low 16 bits are kept, so both 0 and 1 can be reached.
  return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

// Smooth value noise in [0, 1]; with a period it tiles every `period` lattice cells.
float value_noise(float x, float y, int salt, int period = 0) {
  // Floor rather than a plain cast, which would round negative coordinates towards zero and put a
  // seam at the origin.
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  // Easing makes the slope zero at the lattice lines, so no creases show between cells.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const float a = lattice(ix, iy, salt, period), b = lattice(ix + 1, iy, salt, period);
  const float c = lattice(ix, iy + 1, salt, period), d = lattice(ix + 1, iy + 1, salt, period);
  return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

float fbm(float x, float y, int salt, int octaves, int period = 0) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += weight * value_noise(x, y, salt + i * 31, period);
    total += weight;
    weight *= 0.5f;
    x *= 2;
    y *= 2;
    // The period is counted in lattice cells, which double along with the coordinates, so finer
    // octaves wrap at the same place.
    if (period > 0) period *= 2;
  }
  return sum / total;
}

// Rises from 0 at `lo` to 1 at `hi` with soft ends; the two must differ. Callers use it to turn
// noise or slope into a blend share with a soft border.
float smooth(float lo, float hi, float x) {
  const float t = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Alpha is set to 1 rather than blended, as the callers fill that channel themselves.
Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

Color scaled(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, 1};
}

std::uint8_t byte(float v) {
  // Clamped first because the patterns can leave [0, 1]; adding 0.5 rounds to nearest, so 0.5
  // gives 128.
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The flat ground at a point, before rock: per kind, the patterns a player reads it by.
Color flat_ground(const GroundLook& look, float x, float z, float height_share, float slope) {
  // The mixes below are layered, so their order counts: a later one covers what came before.
  Color c = mix(look.low, look.high, height_share);
  const float patches = fbm(x / 70, z / 70, 11, 3);
  const float second = fbm(x / 38 + 91, z / 38, 23, 3);
  switch (look.kind) {
    case GroundKind::snow: {
      // Wind-blown crust: long streaks across the wind, glazed and a little greyer.
      const float streaks = fbm(x / 160, z / 18, 37, 3);
      c = mix(c, look.patch, smooth(0.52f, 0.72f, streaks) * 0.8f);
      // Thin cover where the wind scours the slopes.
      c = mix(c, look.second, smooth(0.06f, 0.16f, slope) * smooth(0.5f, 0.7f, second));
      break;
    }
    case GroundKind::forest_floor: {
      c = mix(c, look.patch, smooth(0.5f, 0.68f, patches));          // moss
      c = mix(c, look.second, smooth(0.6f, 0.74f, second) * 0.85f);  // bare earth
      c = mix(c, look.second, smooth(0.08f, 0.2f, slope) * 0.5f);    // worn on slopes
      break;
    }
    case GroundKind::sand: {
      // Dunes: long ridges, bright on the windward side and shaded in the lee.
      const float warp = fbm(x / 120, z / 120, 41, 2) * 9.0f;
      // The direction (0.8, 0.6) has length 1, so without the warp ridges repeat every 2 * pi *
      // 22, about 138 units. The warp shifts the phase by up to 9 radians and makes them wander.
      const float ridge = std::sin((x * 0.8f + z * 0.6f) / 22.0f + warp);
      c = scaled(c, 1.0f + 0.07f * ridge);
      c = mix(c, look.second, smooth(0.3f, 0.9f, -ridge) * 0.35f);
      c = mix(c, look.patch, smooth(0.58f, 0.72f, patches));  // gravel
      break;
    }
    case GroundKind::plain:
      c = mix(c, look.patch, smooth(0.55f, 0.7f, patches));
      break;
  }
  return c;
}

}  // namespace

Picture make_ground_colour_map(const TerrainData& data, Vec3 origin, const GroundLook& look,
                               int side) {
  Picture p{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4)};
  // Half of the larger cell side, so the two samples on either side of a texel lie one such cell
  // apart.
  const float step = std::max(data.cell_x(), data.cell_z()) * 0.5f;
  for (int v = 0; v < side; ++v)
    for (int u = 0; u < side; ++u) {
      // Texel centres; row v runs along +Z as the terrain's samples do.
      const float lx = (static_cast<float>(u) + 0.5f) / side * data.size.x;
      const float lz = (static_cast<float>(v) + 0.5f) / side * data.size.z;
      const float h = data.height_at_local(lx, lz);
      const float dx = data.height_at_local(lx + step, lz) - data.height_at_local(lx - step, lz);
      const float dz = data.height_at_local(lx, lz + step) - data.height_at_local(lx, lz - step);
      // Rise over run across two steps: a rise of 1 over a distance of 2 gives 0.5.
      const float slope = std::hypot(dx, dz) / (2 * step);
      // Noise is read at world positions, so its patterns run on across terrains placed side by
      // side.
      const float x = lx + origin.x, z = lz + origin.z;
      const float height_share = smooth(look.low_height, look.high_height, h + origin.y);
      Color c = flat_ground(look, x, z, height_share, slope);
      // Rock on steep faces, breaking through in ragged outcrops.
      const float ragged = (fbm(x / 25, z / 25, 53, 3) - 0.5f) * 0.1f;
      // The raggedness shifts the slope by at most 0.05 either way, which breaks up the edge of
      // the rock.
      const float rock = smooth(look.rock_from, look.rock_full, slope + ragged);
      // Rock varies between 0.85 and 1.15 of its own brightness.
      c = mix(c, scaled(look.rock, 0.85f + 0.3f * fbm(x / 9, z / 9, 59, 2)), rock);
      c = scaled(c, 0.93f + 0.14f * fbm(x / 6, z / 6, 61, 2));
      const std::size_t at = (static_cast<std::size_t>(v) * side + u) * 4;
      p.rgba[at] = byte(c.r);
      p.rgba[at + 1] = byte(c.g);
      p.rgba[at + 2] = byte(c.b);
      // Alpha carries the rock share, not opacity.
      p.rgba[at + 3] = byte(rock);
    }
  return p;
}

Picture make_ground_detail(GroundKind kind, int side) {
  const std::size_t n = static_cast<std::size_t>(side) * side;
  // Kept as floats until the end, because the slopes are taken from neighbouring bumps that must
  // all be known first.
  std::vector<float> flat(n), rock(n), bump(n);
  const float s = static_cast<float>(side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      const std::size_t i = static_cast<std::size_t>(y) * side + x;
      // Rock: cracks where a ridged noise comes to a crease, grainy between them.
      const float ridged = 1 - std::fabs(fbm(fx / 32, fy / 32, 7, 4, side / 32) * 2 - 1);
      // The period matches the picture's width in noise cells: at side 256, fx / 4 runs through 64
      // cells and side / 4 is 64.
      const float grain = fbm(fx / 4, fy / 4, 9, 2, side / 4);
      // `ridged` peaks at 1 where the noise crosses 0.5, and there the full 0.5 is taken off. The
      // result may fall below zero; byte() clamps it.
      rock[i] = 0.35f + 0.45f * grain - 0.5f * smooth(0.85f, 0.97f, ridged);
      float f = 0.5f, b = 0.5f;
      switch (kind) {
        case GroundKind::snow: {
          // Crust: soft wind ripples and the sparkle of ice grains.
          const float ripple =
              std::sin((fx + fbm(fx / 32, fy / 32, 3, 2, side / 32) * 40) * (2 * kPi * 8 / s));
          // Hashes single texels, so about one in 25 sparkles, with no blending into its
          // neighbours.
          const float sparkle = lattice(x, y, 5, side) > 0.96f ? 0.25f : 0.0f;
          f = 0.66f + 0.05f * ripple + 0.1f * fbm(fx / 8, fy / 8, 4, 3, side / 8) + sparkle;
          b = 0.5f + 0.2f * ripple + 0.3f * fbm(fx / 16, fy / 16, 6, 2, side / 16);
          break;
        }
        case GroundKind::forest_floor: {
          // Grass blades in little tufts, moss cushions, twigs of dark earth between.
          const float blades = fbm(fx / 2, fy / 2, 13, 2, side / 2);
          const float cushions = fbm(fx / 24, fy / 24, 17, 3, side / 24);
          f = 0.25f + 0.6f * blades * (0.6f + 0.4f * cushions);
          // Integer division gives a block of 3 x 3 texels the same hash, so the dark spots are
          // larger than one texel.
          if (lattice(x / 3, y / 3, 19, side / 3) > 0.93f) f *= 0.45f;
          b = blades * 0.7f + cushions * 0.3f;
          break;
        }
        case GroundKind::sand: {
          // Wind ripples a few centimetres apart, and gravel scattered over them.
          const float warp = fbm(fx / 64, fy / 64, 23, 2, side / 64) * 30;
          // Twelve waves fit across the width; the share of fy slants them.
          const float ripple = std::sin((fx + 0.35f * fy + warp) * (2 * kPi * 12 / s));
          f = 0.55f + 0.15f * ripple;
          b = 0.5f + 0.5f * ripple;
          const float pebble = lattice(x / 2, y / 2, 29, side / 2);
          if (pebble > 0.9f) {
            // The same 2 x 2 block with another salt gives each pebble one brightness, unrelated
            // to the value that chose it.
            f = 0.2f + 0.8f * lattice(x / 2, y / 2, 31, side / 2);
            b = 1;
          }
          break;
        }
        case GroundKind::plain:
          f = 0.4f + 0.3f * fbm(fx / 8, fy / 8, 37, 3, side / 8);
          b = f;
          break;
      }
      flat[i] = f;
      // Cracks lie low: where `ridged` is 1 the second term vanishes, and elsewhere it adds up to
      // 0.2.
      bump[i] = b * 0.6f + (1 - ridged) * 0.4f * 0.5f;
    }
  Picture p{side, side, std::vector<std::uint8_t>(n * 4)};
  auto at = [&](int x, int y) {
    // Wraps round the edges, so border texels get a slope too: with side 256, column -1 reads
    // column 255.
    return bump[static_cast<std::size_t>((y + side) % side) * side + (x + side) % side];
  };
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * side + x;
      // Stored around 0.5 so that both signs fit; level ground gives 128. A left neighbour of 0.6
      // and a right one of 0.5 give 0.5 + 0.1 * 1.5 = 0.65, so red above the middle means falling
      // towards +x.
      p.rgba[i * 4] = byte(0.5f + (at(x - 1, y) - at(x + 1, y)) * 1.5f);
      p.rgba[i * 4 + 1] = byte(0.5f + (at(x, y - 1) - at(x, y + 1)) * 1.5f);
      p.rgba[i * 4 + 2] = byte(flat[i]);
      p.rgba[i * 4 + 3] = byte(rock[i]);
    }
  return p;
}

}  // namespace hs::desktop
