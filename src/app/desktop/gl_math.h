#pragma once
// The little vector and matrix algebra the GL layer needs to build its uniforms.
// Matrices are column-major, as GL takes them; the world is right-handed with the
// camera looking down -Z, and angles are in degrees at the interface.
#include <array>

namespace hs::desktop {

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float s) {
  return {a.x * s, a.y * s, a.z * s};
}
float dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);
float length(Vec3 v);
// Unit vector along `v`; the zero vector stays zero.
Vec3 normalize(Vec3 v);

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  const float* data() const { return m.data(); }
};

Mat4 operator*(const Mat4& a, const Mat4& b);
Vec4 operator*(const Mat4& a, Vec4 v);

Mat4 translation(Vec3 t);
Mat4 scaling(Vec3 s);
Mat4 rotation(Vec3 axis, float degrees);
Mat4 perspective(float fov_y_degrees, float aspect, float near_plane, float far_plane);
// Pixel space with the origin at the top left, y growing downwards (UI layout space).
Mat4 ortho_pixels(float width, float height);
Mat4 look_at(Vec3 eye, Vec3 target, Vec3 up);
Mat4 transpose(const Mat4& a);
// The determinant's sign tells mirrored transforms (negative scale) apart.
float determinant3(const Mat4& a);
// General inverse; a singular matrix yields the identity rather than NaNs.
Mat4 inverse(const Mat4& a);

}  // namespace hs::desktop
