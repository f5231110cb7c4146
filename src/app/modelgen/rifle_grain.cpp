#include "app/modelgen/rifle_grain.h"

#include <cmath>
#include <cstdint>

namespace modelgen {
namespace {

// A repeatable hash of a lattice point to [0, 1).
float hash(int x, int y) {
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65536.0f;
}

// Smooth value noise on a lattice of `cells` per picture side.
float noise(float u, float v, int cells) {
  const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  const auto at = [&](int dx, int dy) { return hash((ix + dx) % cells, (iy + dy) % cells); };
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
  const float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
  return top + (bottom - top) * sy;
}

}  // namespace

Vec2 grain_uv(Vec3 p) {
  // A metre and a half along the picture, a fifth of a metre up it; kept clear of the
  // plain corner.
  const float u = (p.z + 0.6f) / 1.5f, v = (0.08f - p.y) / 0.3f;
  return {hs::clamp(u, 0.0f, 0.86f), hs::clamp(v, 0.0f, 0.86f)};
}

hs::Picture paint_grain(int size) {
  hs::Picture pic;
  pic.width = pic.height = size;
  pic.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(size);
      const float v = static_cast<float>(y) / static_cast<float>(size);
      // Growth lines along the stock, bent by a slow warp, with fine streaks between.
      const float warp = 2.2f * noise(u, v, 4) + 0.6f * noise(u, v, 16);
      const float ring = 0.5f + 0.5f * std::sin(2 * hs::kPi * (v * 18.0f + warp));
      const float streak = noise(u * 0.25f, v, 64);
      float value = 0.80f + 0.16f * (1.0f - ring * ring * ring) + 0.06f * streak;
      if (x >= size * 7 / 8 && y >= size * 7 / 8) value = 1.0f;  // the plain corner
      const auto byte = static_cast<std::uint8_t>(std::lround(hs::clamp01(value) * 255.0f));
      std::uint8_t* px = &pic.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                                    static_cast<std::size_t>(x)) *
                                   4];
      px[0] = px[1] = px[2] = byte;
      px[3] = 255;
    }
  }
  return pic;
}

}  // namespace modelgen
