/*
 * Builds the matrices and vectors the GL layer needs on top of the engine's own. Points are column
 * vectors, so in a product the right-hand matrix acts first and the translation sits in column 3.
 * The projection and view builders write just the cells they need and rely on a default Mat4 being
 * the identity.
 */
#include "app/desktop/gl_math.h"

namespace hs::desktop {

Vec4 operator*(const Mat4& a, Vec4 v) {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float out[4] = {0, 0, 0, 0};
  for (int row = 0; row < 4; ++row) {
    for (int k = 0; k < 4; ++k) out[row] += a.at(row, k) * in[k];
  }
  return {out[0], out[1], out[2], out[3]};
}

Mat4 translation(Vec3 t) {
  return Mat4::trs(t, Quat::identity(), Vec3::one());
}
Mat4 scaling(Vec3 s) {
  return Mat4::trs(Vec3::zero(), Quat::identity(), s);
}
Mat4 rotation(Vec3 axis, float degrees) {
  return Mat4::trs(Vec3::zero(), Quat::angle_axis(degrees, axis), Vec3::one());
}

Mat4 ortho(float half_width, float half_height, float near_plane, float far_plane) {
  Mat4 r;
  r.at(0, 0) = 1 / half_width;
  r.at(1, 1) = 1 / half_height;
  // Depth -near_plane maps to -1 and -far_plane to 1; equal planes would divide by zero.
  r.at(2, 2) = -2 / (far_plane - near_plane);
  r.at(2, 3) = -(far_plane + near_plane) / (far_plane - near_plane);
  return r;
}

Mat4 ortho_pixels(float width, float height) {
  Mat4 r;
  r.at(0, 0) = 2.0f / width;
  // The negative scale flips y: row 0 lands at clip 1, row `height` at -1.
  r.at(1, 1) = -2.0f / height;
  r.at(2, 2) = -1;
  r.at(0, 3) = -1;
  r.at(1, 3) = 1;
  return r;
}

Mat4 look_at(Vec3 eye, Vec3 target, Vec3 up) {
  // `up` must not be parallel to the viewing direction, or the cross product below has no
  // direction.
  const Vec3 f = (target - eye).normalized();
  const Vec3 s = cross(f, up).normalized();
  const Vec3 u = cross(s, f);
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(0, 1) = s.y;
  r.at(0, 2) = s.z;
  r.at(1, 0) = u.x;
  r.at(1, 1) = u.y;
  r.at(1, 2) = u.z;
  r.at(2, 0) = -f.x;
  r.at(2, 1) = -f.y;
  r.at(2, 2) = -f.z;
  r.at(0, 3) = -dot(s, eye);
  r.at(1, 3) = -dot(u, eye);
  r.at(2, 3) = dot(f, eye);
  return r;
}

Mat4 transpose(const Mat4& a) {
  Mat4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) r.at(row, col) = a.at(col, row);
  }
  return r;
}

float determinant3(const Mat4& a) {
  return a.at(0, 0) * (a.at(1, 1) * a.at(2, 2) - a.at(1, 2) * a.at(2, 1)) -
         a.at(0, 1) * (a.at(1, 0) * a.at(2, 2) - a.at(1, 2) * a.at(2, 0)) +
         a.at(0, 2) * (a.at(1, 0) * a.at(2, 1) - a.at(1, 1) * a.at(2, 0));
}

}  // namespace hs::desktop
