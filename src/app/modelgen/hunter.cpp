#include "app/modelgen/hunter.h"

#include <cmath>

#include "app/modelgen/gltf_builder.h"
#include "app/modelgen/hunter_gear.h"
#include "app/modelgen/mesh_data.h"
#include "app/modelgen/rifle_shapes.h"

namespace modelgen {
namespace {

using hunter_gear::kCuff;
using hunter_gear::kJacket;
using hunter_gear::kSkin;
const Skin kRigid = Skin::rigid(0);
constexpr Rgba kHair{0.26f, 0.18f, 0.12f, 1};
constexpr Rgba kEye{0.09f, 0.08f, 0.07f, 1};
constexpr Rgba kBlaze{0.93f, 0.42f, 0.1f, 1};
constexpr Rgba kBlazeDark{0.74f, 0.31f, 0.07f, 1};
constexpr Rgba kTrousers{0.29f, 0.26f, 0.19f, 1};
constexpr Rgba kBoot{0.24f, 0.16f, 0.1f, 1};
constexpr Rgba kSole{0.1f, 0.09f, 0.08f, 1};

// Where the right hand holds the pistol grip and the left the fore-end, in a rifle's own
// space (bore along +z, origin over the magazine well): the same for every rifle of the
// game within a few centimetres, which the hands' size covers.
constexpr Vec3 kGripOnRifle{0, -0.07f, -0.08f};
constexpr Vec3 kForendOnRifle{0, -0.045f, 0.26f};

// +x is his right. The rifle crosses his chest from the right hip up to the left shoulder.
constexpr Vec3 kRightHand{0.14f, 0.98f, 0.21f};
const Quat kRifleTurn =
    Quat::look_rotation(Vec3{-0.68f, 0.72f, 0.08f}.normalized(), Vec3{0.72f, 0.68f, 0});
const Vec3 kRifleOrigin = kRightHand - kRifleTurn * kGripOnRifle;
const Vec3 kLeftHand = kRifleOrigin + kRifleTurn * kForendOnRifle;

// A little unevenness in the cloth's colour, the same on every run.
Rgba mottled(Rgba c, Vec3 p) {
  const float n = std::sin(p.x * 91.0f + p.y * 57.0f) * std::sin(p.z * 73.0f - p.y * 41.0f);
  return shade(c, 1.0f + 0.05f * n);
}
void mottle(MeshData& mesh, std::uint32_t from) {
  for (std::uint32_t i = from; i < mesh.vertex_count(); ++i)
    mesh.colors[i] = mottled(mesh.colors[i], mesh.positions[i]);
}

// A tube up the body through rings of (height, half width, half depth), centred at `z`.
void body_tube(MeshData& mesh, const std::vector<std::array<float, 3>>& rings, float z, Rgba colour,
               bool caps) {
  std::vector<Ring> r;
  for (const auto& [y, half_width, half_depth] : rings) {
    Ring ring;
    ring.centre = {0, y, z};
    ring.rx = half_width;
    ring.ry = half_depth;
    ring.skin = kRigid;
    ring.paint = Paint::plain(colour);
    r.push_back(ring);
  }
  add_tube(mesh, r, {24, {0, 0, 1}, caps, caps}, {});
}

void legs_and_boots(MeshData& mesh) {
  for (float side : {-1.0f, 1.0f}) {
    const float x = 0.1f * side;
    add_tapered_bar(mesh, {{x * 0.95f, 0.93f, 0}, {x * 1.05f, 0.5f, 0.025f}, {x * 1.1f, 0.17f, 0}},
                    {0.088f, 0.064f, 0.054f}, kTrousers, kRigid, {0, 0, 1}, 16);
    // The boot: a shaft round the ankle, the foot and a darker sole.
    add_tapered_bar(mesh, {{x * 1.1f, 0.07f, 0}, {x * 1.1f, 0.22f, 0}}, {0.06f, 0.058f}, kBoot,
                    kRigid, {0, 0, 1}, 14);
    add_block(mesh, {x * 1.1f, 0.06f, 0.05f}, {0.11f, 0.1f, 0.27f}, kBoot, kRigid, 3);
    add_block(mesh, {x * 1.1f, 0.013f, 0.05f}, {0.12f, 0.026f, 0.285f}, kSole, kRigid, 6);
  }
  add_ellipsoid(mesh, {0, 0.92f, 0}, {0.17f, 0.1f, 0.11f}, 18, kRigid, Paint::plain(kTrousers), {});
}

void jacket_and_vest(MeshData& mesh) {
  body_tube(mesh,
            {{0.82f, 0.176f, 0.122f},
             {0.95f, 0.168f, 0.112f},
             {1.08f, 0.17f, 0.115f},
             {1.22f, 0.183f, 0.122f},
             {1.34f, 0.19f, 0.118f},
             {1.42f, 0.18f, 0.104f},
             {1.47f, 0.12f, 0.08f},
             {1.5f, 0.06f, 0.055f}},
            0, kJacket, true);
  // The vest over it, open at the neck and the hem, with two chest pockets and the zip.
  body_tube(mesh,
            {{0.98f, 0.18f, 0.123f},
             {1.1f, 0.178f, 0.123f},
             {1.22f, 0.19f, 0.13f},
             {1.33f, 0.198f, 0.126f},
             {1.405f, 0.188f, 0.113f}},
            0, kBlaze, false);
  for (float side : {-1.0f, 1.0f})
    add_box(mesh, {0.085f * side, 1.15f, 0.127f}, {0.08f, 0.075f, 0.014f}, {}, kRigid, kBlazeDark);
  add_box(mesh, {0, 1.19f, 0.13f}, {0.008f, 0.42f, 0.006f}, {}, kRigid, kBlazeDark);
  // The collar round the neck.
  add_tapered_bar(mesh, {{0, 1.46f, -0.005f}, {0, 1.53f, 0}}, {0.085f, 0.072f},
                  shade(kJacket, 0.85f), kRigid, {0, 0, 1}, 18);
}

// An arm from the shoulder by the elbow to the hand, in the jacket's sleeve with a cuff.
void arm(MeshData& mesh, Vec3 shoulder, Vec3 elbow, Vec3 hand) {
  const Vec3 wrist = hs::lerp(elbow, hand, 0.86f);
  add_tapered_bar(mesh, {shoulder, hs::lerp(shoulder, elbow, 0.5f), elbow}, {0.062f, 0.056f, 0.05f},
                  kJacket, kRigid, {0, 0, 1}, 14);
  add_tapered_bar(mesh, {elbow, hs::lerp(elbow, wrist, 0.6f), wrist}, {0.05f, 0.046f, 0.042f},
                  kJacket, kRigid, {0, 0, 1}, 14);
  add_tapered_bar(mesh, {hs::lerp(elbow, wrist, 0.9f), wrist}, {0.045f, 0.045f}, kCuff, kRigid,
                  {0, 0, 1}, 14);
  add_ellipsoid(mesh, hand, {0.042f, 0.05f, 0.04f}, 12, kRigid, Paint::plain(kSkin), {});
}

void head(MeshData& mesh) {
  add_tapered_bar(mesh, {{0, 1.45f, 0}, {0, 1.59f, 0.01f}}, {0.052f, 0.048f}, kSkin, kRigid,
                  {0, 0, 1}, 14);
  add_ellipsoid(mesh, {0, 1.68f, -0.016f}, {0.089f, 0.092f, 0.095f}, 18, kRigid,
                Paint::plain(kHair), {});
  add_ellipsoid(mesh, {0, 1.655f, 0.005f}, {0.084f, 0.108f, 0.1f}, 20, kRigid, Paint::plain(kSkin),
                {});
  add_ellipsoid(mesh, {0, 1.578f, 0.03f}, {0.058f, 0.04f, 0.06f}, 16, kRigid, Paint::plain(kSkin),
                {});
  add_ellipsoid(mesh, {0, 1.645f, 0.103f}, {0.014f, 0.024f, 0.02f}, 10, kRigid,
                Paint::plain(shade(kSkin, 0.95f)), {});
  for (float side : {-1.0f, 1.0f}) {
    add_ellipsoid(mesh, {0.086f * side, 1.65f, 0}, {0.014f, 0.028f, 0.02f}, 10, kRigid,
                  Paint::plain(shade(kSkin, 0.92f)), {});
    add_ellipsoid(mesh, {0.032f * side, 1.676f, 0.088f}, {0.012f, 0.011f, 0.01f}, 8, kRigid,
                  Paint::plain(kEye), {});
    add_box(mesh, {0.033f * side, 1.697f, 0.093f}, {0.036f, 0.008f, 0.01f}, {}, kRigid, kHair);
  }
  add_box(mesh, {0, 1.6f, 0.095f}, {0.024f, 0.005f, 0.008f}, {}, kRigid, shade(kSkin, 0.78f));
  // The cap: the crown, its peak and the button on top.
  add_ellipsoid(mesh, {0, 1.735f, 0}, {0.094f, 0.06f, 0.105f}, 20, kRigid, Paint::plain(kBlaze),
                {});
  add_ellipsoid(mesh, {0, 1.722f, 0.112f}, {0.078f, 0.01f, 0.062f}, 16, kRigid,
                Paint::plain(kBlazeDark), {});
  add_ellipsoid(mesh, {0, 1.795f, 0}, {0.012f, 0.008f, 0.012f}, 8, kRigid, Paint::plain(kBlazeDark),
                {});
}

}  // namespace

HunterModel build_hunter() {
  MeshData mesh;
  legs_and_boots(mesh);
  jacket_and_vest(mesh);
  arm(mesh, {0.2f, 1.42f, -0.01f}, {0.27f, 1.15f, 0.05f}, kRightHand);
  arm(mesh, {-0.2f, 1.42f, -0.01f}, {-0.27f, 1.17f, 0.12f}, kLeftHand);
  mottle(mesh, 0);
  head(mesh);
  GltfBuilder gltf;
  const int material = gltf.add_material("hunter", {1, 1, 1, 1}, -1);
  const int m = gltf.add_mesh("Hunter", mesh, material, false);
  const int root = gltf.add_node({"Figure", -1, {}, {}, m, -1});
  gltf.add_node({"RifleHold", root, kRifleOrigin, kRifleTurn, -1, -1});
  gltf.set_extras({{"kind", "figure"}, {"height", 1.8}});
  HunterModel out;
  out.triangles = static_cast<int>(mesh.triangle_count());
  out.glb = gltf.glb();
  return out;
}

}  // namespace modelgen
