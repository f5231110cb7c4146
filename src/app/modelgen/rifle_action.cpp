// The moving parts of a rifle, each built in the space of its own node: the bolt (turned
// and pulled on the bore axis), or the lever's breech block, or the carrier of a
// semi-automatic; the trigger on its pivot; the magazine from its top; the lever and the
// hammer of a lever action on theirs.
#include "app/modelgen/rifle_parts.h"
#include "app/modelgen/rifle_shapes.h"

namespace modelgen {
namespace {

const Skin kPart = Skin::rigid(0);

Rgba bright(Rgba metal) {
  return shade(metal, metal[0] > 0.5f ? 1.05f : 1.6f);
}

}  // namespace

MeshData bolt_mesh(const RifleRow& r, const RifleLayout& l) {
  MeshData mesh;
  const Rgba steel = bright(r.metal_colour);
  if (r.action == "lever") {
    // The breech block that shows in the receiver's top slot.
    add_block(mesh, {0, l.receiver_top - 0.001f, -0.055f}, {0.011f, 0.006f, 0.07f}, steel, kPart);
    return mesh;
  }
  if (r.action == "semi") {
    // The carrier seen through the ejection port.
    add_block(mesh, {0.0125f, 0.008f, 0.005f}, {0.006f, 0.012f, 0.05f}, steel, kPart);
    return mesh;
  }
  // Bolt body, shroud and the handle with its knob, on the right.
  add_lathe(mesh,
            {{l.receiver_rear - 0.04f, 0.0, steel},
             {l.receiver_rear - 0.035f, 0.0115f, steel},
             {l.receiver_rear - 0.005f, 0.0125f, steel},
             {l.receiver_rear - 0.005f, 0.0095f, steel},
             {l.receiver_front - 0.03f, 0.0095f, steel}},
            {{}, {0, 0, 1}, 16}, kPart);
  const Vec3 root{0.008f, 0, l.bolt_knob.z + 0.004f};
  add_tapered_bar(mesh,
                  {root,
                   {0.03f, -0.004f, l.bolt_knob.z + 0.003f},
                   {0.05f, -0.016f, l.bolt_knob.z + 0.001f},
                   l.bolt_knob},
                  {0.0048f, 0.0045f, 0.0042f, 0.004f}, steel, kPart, {0, 0, 1});
  add_ellipsoid(mesh, l.bolt_knob, {0.0105f, 0.0105f, 0.011f}, 12, kPart,
                Paint::plain(r.metal_colour), {});
  return mesh;
}

MeshData trigger_mesh(const RifleRow& r) {
  MeshData mesh;
  add_bar(mesh,
          {{0, 0.004f, 0.001f}, {0, -0.008f, -0.001f}, {0, -0.016f, 0.0f}, {0, -0.021f, 0.004f}},
          0.0022f, 0.0032f, bright(r.metal_colour), kPart, {1, 0, 0}, 8);
  return mesh;
}

MeshData magazine_mesh(const RifleRow& r, const RifleLayout& l) {
  MeshData mesh;
  const Rgba body = r.magazine == "flush" ? r.metal_colour : shade(r.metal_colour, 0.8f);
  if (r.magazine == "curved") {
    // A curved box magazine, as deep as its cartridges need, curving forward.
    std::vector<Vec3> path;
    for (int i = 0; i <= 6; ++i) {
      const float t = static_cast<float>(i) / 6.0f;
      path.push_back({0, -l.magazine_depth * t, 0.04f * t * t});
    }
    add_sweep(mesh, path, 0.012f, 0.032f, 6, shade(r.metal_colour, 0.7f), kPart);
    add_sweep(mesh, {path.back(), path.back() + Vec3{0, -0.008f, 0.004f}}, 0.0135f, 0.034f, 6,
              r.trim_colour, kPart);
    return mesh;
  }
  const float length = r.action == "lever" ? 0.07f : 0.085f;
  add_block(mesh, {0, -l.magazine_depth * 0.5f + 0.004f, 0}, {0.022f, l.magazine_depth, length},
            body, kPart, 8);
  // The floor plate of the magazine, a touch wider.
  add_block(mesh, {0, -l.magazine_depth + 0.002f, 0}, {0.025f, 0.005f, length + 0.006f},
            shade(body, 1.2f), kPart, 8);
  return mesh;
}

MeshData lever_mesh(const RifleRow& r) {
  MeshData mesh;
  // From the pivot in front of the trigger, round it and back along the wrist in a loop
  // for the fingers.
  add_bar(mesh,
          {{0, 0, -0.002f},
           {0, -0.022f, -0.012f},
           {0, -0.032f, -0.04f},
           {0, -0.03f, -0.075f},
           {0, -0.02f, -0.095f},
           {0, -0.028f, -0.115f},
           {0, -0.045f, -0.14f},
           {0, -0.046f, -0.175f},
           {0, -0.022f, -0.195f},
           {0, -0.006f, -0.175f}},
          0.0035f, 0.005f, r.metal_colour, kPart, {1, 0, 0}, 8);
  return mesh;
}

MeshData hammer_mesh(const RifleRow& r) {
  MeshData mesh;
  add_sweep(mesh, {{0, -0.004f, 0.004f}, {0, 0.012f, -0.002f}, {0, 0.022f, -0.012f}}, 0.004f,
            0.006f, 4, bright(r.metal_colour), kPart);
  add_block(mesh, {0, 0.024f, -0.018f}, {0.007f, 0.005f, 0.012f}, bright(r.metal_colour), kPart);
  return mesh;
}

}  // namespace modelgen
