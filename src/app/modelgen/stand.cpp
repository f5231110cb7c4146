#include "app/modelgen/stand.h"

#include <cmath>

#include "app/modelgen/gltf_builder.h"
#include "app/modelgen/mesh_data.h"
#include "app/modelgen/rifle_grain.h"
#include "platform/render/picture.h"

namespace modelgen {
namespace {

// Metres. Wide and deep enough to turn round in with a rifle; the rest sits where a
// standing hunter's forearm lies.
constexpr float kWidth = 2.4f, kDepth = 1.8f;
constexpr float kRestHeight = 1.08f, kBreastwork = 0.95f;
constexpr float kRoofFront = 2.45f, kRoofBack = 2.2f;
constexpr float kPlank = 0.2f, kPlankGap = 0.025f;
constexpr float kPost = 0.11f;
constexpr float kBuried = 0.7f;  // posts and sleepers below the floor, for sloping ground

constexpr Rgba kBoards{0.62f, 0.5f, 0.38f, 1};
constexpr Rgba kBoardsDark{0.5f, 0.4f, 0.3f, 1};
constexpr Rgba kPosts{0.45f, 0.35f, 0.26f, 1};
constexpr Rgba kPad{0.28f, 0.3f, 0.22f, 1};  // the rest's canvas cover

// A board with the wood grain running along its longest side; `band` (0 to 7) picks which
// strip of the grain picture it shows, so neighbouring boards differ.
void board(MeshData& mesh, Vec3 centre, Vec3 size, Quat turn, Rgba colour, int band) {
  const std::uint32_t first = mesh.vertex_count();
  add_box(mesh, centre, size, turn, Skin::rigid(0), colour);
  const int along = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
  const int across = along == 1 ? 0 : 1;
  const float length = along == 0 ? size.x : along == 1 ? size.y : size.z;
  const float v0 = 0.1f * static_cast<float>(band % 8);
  for (std::uint32_t i = first; i < mesh.vertex_count(); ++i) {
    const Vec3 local = turn.inverse() * (mesh.positions[i] - centre);
    const float a = along == 0 ? local.x : along == 1 ? local.y : local.z;
    const float c = across == 0 ? local.x : local.y;
    mesh.uvs[i] = {0.05f + 0.8f * (a / length + 0.5f), v0 + 0.06f * (c * 4.0f + 0.5f)};
  }
}

void floor_and_sleepers(MeshData& mesh) {
  const int planks = static_cast<int>(kDepth / (kPlank + kPlankGap));
  for (int i = 0; i < planks; ++i) {
    const float z = -kDepth * 0.5f + (static_cast<float>(i) + 0.5f) * (kPlank + kPlankGap);
    board(mesh, {0, -0.03f, z}, {kWidth, 0.05f, kPlank}, {}, i % 2 ? kBoards : kBoardsDark, i);
  }
  for (float x : {-0.8f, 0.0f, 0.8f})
    board(mesh, {x, -0.05f - kBuried * 0.5f, 0}, {0.12f, kBuried, kDepth}, {}, kPosts, 3);
}

void posts_and_rails(MeshData& mesh) {
  const float hx = kWidth * 0.5f - kPost * 0.5f, hz = kDepth * 0.5f - kPost * 0.5f;
  for (float sx : {-1.0f, 1.0f}) {
    for (float sz : {-1.0f, 1.0f}) {
      const float top = sz > 0 ? kRoofFront : kRoofBack;
      const float bottom = -kBuried;
      board(mesh, {sx * hx, (top + bottom) * 0.5f, sz * hz}, {kPost, top - bottom, kPost}, {},
            kPosts, sx > 0 ? 1 : 5);
    }
    // Side rails at the height of the rest, and one lower down.
    for (float y : {kRestHeight - 0.05f, 0.55f})
      board(mesh, {sx * (hx + kPost * 0.3f), y, 0}, {0.04f, 0.09f, kDepth}, {}, kBoards, 2);
  }
  // The breastwork: upright boards across the front, up to just below the rest.
  const int boards = static_cast<int>(kWidth / (kPlank + kPlankGap));
  for (int i = 0; i < boards; ++i) {
    const float x = -kWidth * 0.5f + (static_cast<float>(i) + 0.5f) * (kPlank + kPlankGap);
    board(mesh, {x, kBreastwork * 0.5f, hz + kPost * 0.5f}, {kPlank, kBreastwork, 0.03f}, {},
          i % 2 ? kBoardsDark : kBoards, i + 4);
  }
  // The rest: a broad board on top of the breastwork and a padded roll along it.
  board(mesh, {0, kRestHeight - 0.02f, hz}, {kWidth, 0.05f, 0.26f}, {}, kBoards, 6);
  add_box(mesh, {0, kRestHeight + 0.03f, hz - 0.02f}, {kWidth - 0.3f, 0.06f, 0.12f}, {},
          Skin::rigid(0), kPad);
}

void roof(MeshData& mesh) {
  // Boards running front to back, falling toward the back so rain runs off behind.
  const float drop = kRoofFront - kRoofBack, run = kDepth + 0.3f;
  const Quat slope = Quat::euler(-std::atan2(drop, run) * hs::kRad2Deg, 0, 0);
  const int boards = static_cast<int>((kWidth + 0.3f) / (kPlank + 0.005f));
  for (int i = 0; i < boards; ++i) {
    const float x = -(kWidth + 0.3f) * 0.5f + (static_cast<float>(i) + 0.5f) * (kPlank + 0.005f);
    board(mesh, {x, (kRoofFront + kRoofBack) * 0.5f + 0.04f, 0}, {kPlank, 0.035f, run}, slope,
          i % 2 ? kBoards : kBoardsDark, i + 1);
  }
}

}  // namespace

StandModel build_stand() {
  MeshData mesh;
  floor_and_sleepers(mesh);
  posts_and_rails(mesh);
  roof(mesh);
  GltfBuilder gltf;
  const int grain = gltf.add_png_image(hs::encode_png(paint_grain(128)));
  const int material = gltf.add_material("weathered wood", {1, 1, 1, 1}, grain);
  const int m = gltf.add_mesh("Stand", mesh, material, false);
  gltf.add_node({"Stand", -1, {}, {}, m, -1});
  gltf.set_extras({{"kind", "prop"}, {"width", kWidth}, {"depth", kDepth}});
  StandModel out;
  out.triangles = static_cast<int>(mesh.triangle_count());
  out.glb = gltf.glb();
  return out;
}

}  // namespace modelgen
