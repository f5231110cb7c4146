// The hunter's arms in a hunting jacket, and bare hands: the right hand round the grip with
// the index finger on the trigger and the thumb over the wrist, the left hand under the
// fore-end with the fingers up its far side. Built in the rifle's space.
#include "app/modelgen/hunter_gear.h"
#include "app/modelgen/rifle_parts.h"
#include "app/modelgen/rifle_shapes.h"

namespace modelgen {
namespace {

using hunter_gear::kCuff;
using hunter_gear::kJacket;
using hunter_gear::kSkin;
const Skin kArm = Skin::rigid(0);

void finger(MeshData& mesh, const std::vector<Vec3>& path, float root, float tip) {
  std::vector<float> radii;
  for (std::size_t i = 0; i < path.size(); ++i)
    radii.push_back(root +
                    (tip - root) * static_cast<float>(i) / static_cast<float>(path.size() - 1));
  add_tapered_bar(mesh, path, radii, kSkin, kArm, {0, 1, 0}, 8);
}

// Wrist, sleeve with its cuff, elbow and upper arm up to the shoulder.
void arm(MeshData& mesh, Vec3 wrist, Vec3 elbow, Vec3 shoulder) {
  // Only the wrist shows between the hand and the jacket's cuff.
  add_tapered_bar(mesh, {wrist, hs::lerp(wrist, elbow, 0.08f), hs::lerp(wrist, elbow, 0.14f)},
                  {0.021f, 0.023f, 0.025f}, kSkin, kArm, {0, 1, 0}, 12);
  add_tapered_bar(mesh, {hs::lerp(wrist, elbow, 0.1f), hs::lerp(wrist, elbow, 0.17f)},
                  {0.033f, 0.035f}, kCuff, kArm, {0, 1, 0}, 14);
  add_tapered_bar(mesh, {hs::lerp(wrist, elbow, 0.16f), hs::lerp(wrist, elbow, 0.6f), elbow},
                  {0.036f, 0.042f, 0.046f}, kJacket, kArm, {0, 1, 0}, 14);
  add_tapered_bar(mesh, {elbow, hs::lerp(elbow, shoulder, 0.5f), shoulder}, {0.046f, 0.052f, 0.06f},
                  kJacket, kArm, {0, 1, 0}, 14);
}

}  // namespace

MeshData right_arm_mesh(const RifleLayout& l) {
  MeshData mesh;
  const Vec3 g0 = l.grip_top, g1 = l.grip_bottom;
  // The palm and the back of the hand on the right of the grip.
  const Vec3 back{0.019f, 0, -0.016f};
  add_sweep(mesh,
            {hs::lerp(g0, g1, -0.05f) + back, hs::lerp(g0, g1, 0.4f) + back + Vec3{0.002f, 0, 0},
             hs::lerp(g0, g1, 0.85f) + back},
            0.011f, 0.03f, 3, kSkin, kArm);
  // Three fingers wrap the front of the grip; the index finger reaches the trigger.
  for (float t : {0.42f, 0.62f, 0.82f}) {
    const Vec3 c = hs::lerp(g0, g1, t);
    const float s = t > 0.8f ? 0.85f : 1.0f;
    finger(mesh,
           {c + Vec3{0.02f, 0, 0.008f}, c + Vec3{0.014f, 0, 0.026f * s},
            c + Vec3{-0.003f, 0, 0.03f * s}, c + Vec3{-0.017f, 0, 0.02f * s},
            c + Vec3{-0.02f, 0, 0.006f}},
           0.0085f * s, 0.0068f * s);
  }
  const Vec3 pad{0.001f, -0.062f, l.trigger_z + 0.004f};
  const Vec3 knuckle = hs::lerp(g0, g1, 0.22f) + Vec3{0.02f, 0, 0.01f};
  finger(mesh,
         {knuckle, hs::lerp(knuckle, pad, 0.45f) + Vec3{0.004f, 0.006f, 0},
          pad + Vec3{0.007f, 0.002f, 0.004f}, pad},
         0.0085f, 0.0068f);
  // The thumb over the top of the wrist to the far side.
  const Vec3 t0 = g0 + Vec3{0.018f, 0.002f, -0.028f};
  finger(mesh,
         {t0, g0 + Vec3{0.012f, 0.016f, -0.01f}, g0 + Vec3{-0.006f, 0.022f, 0.004f},
          g0 + Vec3{-0.018f, 0.016f, 0.018f}},
         0.0105f, 0.0085f);
  const Vec3 wrist = hs::lerp(g0, g1, 0.45f) + Vec3{0.024f, -0.004f, -0.05f};
  arm(mesh, wrist, {0.17f, -0.27f, l.butt_z + 0.0f}, {0.21f, -0.14f, l.butt_z - 0.22f});
  return mesh;
}

MeshData left_arm_mesh(const RifleLayout& l) {
  MeshData mesh;
  const float z = l.hand_z, yb = l.forend_bottom, yt = l.forend_top, w = l.forend_half_width;
  // The palm under the fore-end.
  add_ellipsoid(mesh, {-0.004f, yb - 0.011f, z - 0.004f}, {0.022f, 0.012f, 0.042f}, 14, kArm,
                Paint::plain(kSkin), {});
  // Four fingers up the far side.
  const float spread[4] = {0.026f, 0.009f, -0.008f, -0.024f};
  for (int i = 0; i < 4; ++i) {
    const float fz = z + spread[i], s = i == 3 ? 0.85f : 1.0f;
    finger(mesh,
           {{0.012f, yb - 0.011f, fz},
            {w + 0.004f, yb - 0.004f, fz},
            {w + 0.007f, (yb + yt) * 0.5f, fz},
            {w + 0.004f, yb + (yt - yb) * 0.85f * s, fz}},
           0.0085f * s, 0.0068f * s);
  }
  // The thumb along the near side.
  finger(mesh,
         {{-0.018f, yb - 0.006f, z - 0.03f},
          {-w - 0.007f, yb + 0.006f, z - 0.01f},
          {-w - 0.006f, yb + 0.012f, z + 0.02f}},
         0.0105f, 0.0085f);
  arm(mesh, {-0.012f, yb - 0.016f, z - 0.05f}, {-0.17f, -0.30f, -0.02f},
      {-0.25f, -0.2f, l.butt_z - 0.12f});
  return mesh;
}

}  // namespace modelgen
