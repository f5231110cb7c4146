#pragma once
// What the GL layer needs beyond the engine's own vectors and matrices (platform/math.h):
// four-component colours and clip positions, a GL view matrix, pixel-space projection,
// and the normal matrix. GL's eye space looks down -Z; the renderer converts the game's
// Z-forward cameras into it.
#include "platform/render/draw_types.h"
#include "platform/core/math.h"

namespace hs::desktop {

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

Vec4 operator*(const Mat4& a, Vec4 v);
inline Vec3 rgb(Color c) {
  return {c.r, c.g, c.b};
}

Mat4 translation(Vec3 t);
Mat4 scaling(Vec3 s);
Mat4 rotation(Vec3 axis, float degrees);
// A box-shaped GL projection: x in [-half_width, half_width], y likewise, depth from
// near to far along -Z.
Mat4 ortho(float half_width, float half_height, float near_plane, float far_plane);
// Pixel space with the origin at the top left, y growing downwards (UI layout space).
Mat4 ortho_pixels(float width, float height);
// A GL view matrix (eye looking down -Z) for an eye at `eye` looking at `target`.
Mat4 look_at(Vec3 eye, Vec3 target, Vec3 up);
Mat4 transpose(const Mat4& a);
// The sign of the upper 3x3 determinant tells mirrored transforms (negative scale) apart.
float determinant3(const Mat4& a);

}  // namespace hs::desktop
