// The metal of a rifle: receiver, barrel and muzzle device, the scope with its rings and
// turrets, the trigger guard, sling swivels, rails and the bipod.
#include "app/modelgen/rifle_parts.h"

#include <cmath>

#include "app/modelgen/rifle_shapes.h"

namespace modelgen {
namespace {

const Skin kBody = Skin::rigid(0);
const Rgba kLens{0.10f, 0.16f, 0.28f, 1};
const Rgba kBore{0.02f, 0.02f, 0.02f, 1};

// A sleeve on the muzzle (a brake or a flash hider), `scale` times the muzzle's radius, with
// the bore showing at its end. Returns its radius.
float muzzle_sleeve(MeshData& mesh, const RifleRow& r, float z, float scale, float length) {
  const float rr = r.muzzle_radius * scale, bore = r.muzzle_radius * 0.55f;
  add_lathe(mesh,
            {{z - 0.005f, rr, r.metal_colour},
             {z + length, rr, r.metal_colour},
             {z + length, bore, kBore},
             {z + length - 0.005f, bore, kBore}},
            {{}, {0, 0, 1}, 16}, kBody);
  return rr;
}

// A picatinny rail: a flat bar with cross slots.
void rail(MeshData& mesh, float y, float from, float to, Rgba metal) {
  add_block(mesh, {0, y + 0.003f, (from + to) * 0.5f}, {0.021f, 0.006f, to - from}, metal, kBody,
            8);
  for (float z = from + 0.006f; z < to - 0.004f; z += 0.0105f)
    add_block(mesh, {0, y + 0.0062f, z}, {0.0215f, 0.0015f, 0.0045f}, shade(metal, 0.6f), kBody, 8);
}

void bolt_receiver(MeshData& mesh, const RifleRow& r, const RifleLayout& l) {
  const Rgba m = r.metal_colour;
  add_lathe(mesh,
            {{l.receiver_rear, 0.013f, m},
             {l.receiver_rear + 0.006f, l.receiver_top, m},
             {l.receiver_front - 0.01f, l.receiver_top, m},
             {l.receiver_front, 0.0155f, m}},
            {{}, {0, 0, 1}, 22}, kBody);
  // The ejection port on the right, dark where the bolt shows through.
  add_block(mesh, {0.0135f, 0.004f, 0.01f}, {0.008f, 0.014f, 0.065f}, shade(m, 0.3f), kBody);
  if (r.stock == "chassis") {
    rail(mesh, l.receiver_top - 0.002f, l.receiver_rear + 0.01f, l.receiver_front + 0.1f,
         shade(m, 1.2f));
  } else {
    // Two scope bases on the receiver's top.
    for (float z : {l.scope_z - 0.05f, l.scope_z + 0.05f})
      add_block(mesh, {0, l.receiver_top + 0.002f, z}, {0.018f, 0.006f, 0.02f}, m, kBody);
  }
}

void lever_receiver(MeshData& mesh, const RifleRow& r, const RifleLayout& l) {
  const Rgba m = r.metal_colour;
  Section s;
  s.half_width = 0.0155f;
  s.top = l.receiver_top;
  s.bottom = -0.043f;
  s.exponent = 6;
  s.colour = m;
  std::vector<Section> sections;
  for (float z : {l.receiver_rear, l.receiver_front - 0.02f}) {
    s.z = z;
    sections.push_back(s);
  }
  s.z = l.receiver_front;
  s.top = 0.016f;
  s.bottom = -0.03f;
  sections.push_back(s);
  add_loft(mesh, sections, 24, kBody);
  // The slot the breech block runs in, and the port on the right.
  add_block(mesh, {0, l.receiver_top, -0.04f}, {0.012f, 0.003f, 0.11f}, shade(m, 0.3f), kBody);
  add_block(mesh, {0.015f, 0.006f, 0.02f}, {0.004f, 0.014f, 0.05f}, shade(m, 0.3f), kBody);
  for (float z : {l.scope_z - 0.05f, l.scope_z + 0.05f})
    add_block(mesh, {0, l.receiver_top + 0.003f, z}, {0.018f, 0.006f, 0.02f}, m, kBody);
}

void semi_receiver(MeshData& mesh, const RifleRow& r, const RifleLayout& l) {
  const Rgba m = r.metal_colour;
  // Upper receiver with its flat-top rail; the lower with the magazine well.
  add_block(mesh, {0, 0.012f, (l.receiver_rear + l.receiver_front) * 0.5f},
            {0.032f, 0.04f, l.receiver_front - l.receiver_rear}, m, kBody, 8);
  rail(mesh, l.receiver_top, l.receiver_rear, l.receiver_front + 0.33f, shade(m, 0.9f));
  add_block(mesh, {0, -0.024f, -0.03f}, {0.03f, 0.032f, 0.18f}, shade(m, 0.92f), kBody, 8);
  add_block(mesh, {0, -0.045f, l.magazine_z}, {0.03f, 0.03f, 0.075f}, shade(m, 0.92f), kBody, 8);
  add_block(mesh, {0.016f, 0.008f, 0.01f}, {0.004f, 0.016f, 0.06f}, shade(m, 0.3f), kBody);
  // The forward assist and the charging handle at the rear.
  add_lathe(mesh, {{0, 0.007f, m}, {0.025f, 0.007f, m}, {0.025f, 0.0, m}},
            {{0.012f, 0.02f, -0.06f}, {1, 0, 0.4f}, 12}, kBody);
  add_block(mesh, {0, 0.026f, l.receiver_rear - 0.005f}, {0.036f, 0.008f, 0.012f}, shade(m, 0.8f),
            kBody);
}

}  // namespace

void add_receiver(MeshData& mesh, const RifleRow& r, const RifleLayout& l) {
  if (r.action == "lever")
    lever_receiver(mesh, r, l);
  else if (r.action == "semi")
    semi_receiver(mesh, r, l);
  else
    bolt_receiver(mesh, r, l);
}

void add_barrel(MeshData& mesh, const RifleRow& r, const RifleLayout& l) {
  const Rgba m = r.metal_colour, bore = kBore;
  const float z0 = l.receiver_front, z1 = l.muzzle_z;
  std::vector<ProfilePoint> p = {
      {z0, r.breech_radius * 1.08f, m},
      {z0 + 0.07f, r.breech_radius * 1.02f, m},
      {z0 + 0.16f, r.breech_radius * 0.92f, m},
      {z1 - 0.01f, r.muzzle_radius, m},
      {z1, r.muzzle_radius * 0.95f, m},
      {z1, r.muzzle_radius * 0.4f, bore},
      {z1 - 0.004f, r.muzzle_radius * 0.4f, bore},
  };
  Lathe lathe{{}, {0, 0, 1}, 20};
  if (r.has("fluted")) {
    lathe.flutes = 6;
    lathe.flute_from = z0 + 0.12f;
    lathe.flute_to = z1 - 0.08f;
    // Enough rings along the flutes for the grooves to show.
    std::vector<ProfilePoint> q;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
      q.push_back(p[i]);
      if (i == 2)
        for (float z = lathe.flute_from; z < lathe.flute_to; z += 0.04f) {
          const float t = (z - p[2].z) / (p[3].z - p[2].z);
          q.push_back({z, p[2].r + (p[3].r - p[2].r) * t, m});
        }
    }
    q.push_back(p.back());
    p = q;
  }
  add_lathe(mesh, p, lathe, kBody);
  if (r.muzzle == "brake") {
    // Ported sides: the gas leaves sideways and the kick is less.
    const float rr = muzzle_sleeve(mesh, r, z1, 1.5f, 0.075f);
    for (int i = 0; i < 3; ++i)
      for (float side : {-1.0f, 1.0f})
        add_block(mesh, {side * rr * 0.9f, 0, z1 + 0.015f + 0.02f * static_cast<float>(i)},
                  {rr * 0.5f, rr * 1.1f, 0.009f}, kBore, kBody);
  } else if (r.muzzle == "flash") {
    const float rr = muzzle_sleeve(mesh, r, z1, 1.2f, 0.055f);
    for (int i = 0; i < 4; ++i) {
      const float a = hs::kPi * 0.5f * static_cast<float>(i) + hs::kPi * 0.25f;
      add_block(mesh, {std::cos(a) * rr, std::sin(a) * rr, z1 + 0.032f}, {0.004f, 0.004f, 0.035f},
                kBore, kBody);
    }
  }
  if (r.has("band")) {
    // The barrel band that holds a lever rifle's fore-end.
    const float z = l.receiver_front + 0.245f;
    add_lathe(mesh, {{z, r.breech_radius * 1.25f, m}, {z + 0.012f, r.breech_radius * 1.25f, m}},
              {{0, -0.004f, 0}, {0, 0, 1}, 16}, kBody);
  }
}

void add_scope(MeshData& mesh, const RifleRow& r, const RifleLayout& l) {
  const Rgba m =
      shade(r.metal_colour, r.metal_colour[0] > 0.5f ? 0.25f : 0.9f);  // scopes stay dark
  const Rgba rubber{0.05f, 0.05f, 0.05f, 1};
  const float h = r.scope_length * 0.5f, t = r.tube_radius, o = r.objective_radius;
  const float eye = t * 1.55f;
  const Vec3 axis_at{0, l.scope_y, l.scope_z};
  add_lathe(mesh,
            {{-h, eye * 0.75f, kLens},
             {-h + 0.003f, eye * 0.75f, kLens},
             {-h + 0.003f, eye * 0.92f, rubber},
             {-h + 0.012f, eye, rubber},
             {-h + 0.012f, eye, m},
             {-h + 0.07f, eye, m},
             {-h + 0.09f, t * 1.12f, m},
             {-h + 0.115f, t * 1.12f, m},
             {-h + 0.12f, t, m},
             {h - 0.11f, t, m},
             {h - 0.06f, o, m},
             {h - 0.002f, o, m},
             {h, o * 0.96f, m},
             {h, o * 0.86f, kLens},
             {h - 0.006f, o * 0.86f, kLens}},
            {axis_at, {0, 0, 1}, 24}, kBody);
  // Turrets: elevation on top, windage on the right; target scopes have tall ones and a
  // parallax knob on the left.
  const bool tall = r.has("turrets");
  const float th = tall ? 0.024f : 0.013f, tr = tall ? 0.013f : 0.0095f;
  const Vec3 mid = axis_at + Vec3{0, 0, 0.0f};
  const std::vector<ProfilePoint> turret = {{0, tr * 0.9f, m},
                                            {t * 0.5f, tr * 0.9f, m},
                                            {t * 0.5f + th, tr, m},
                                            {t * 0.5f + th, tr * 0.2f, m}};
  add_lathe(mesh, turret, {mid, {0, 1, 0}, 18}, kBody);
  add_lathe(mesh, turret, {mid, {1, 0, 0}, 18}, kBody);
  if (tall) add_lathe(mesh, turret, {mid, {-1, 0, 0}, 18}, kBody);
  // Rings round the tube and the bases beneath them.
  for (float dz : {-0.05f, 0.05f}) {
    const float z = l.scope_z + dz;
    add_lathe(mesh, {{z - 0.009f, t + 0.0035f, m}, {z + 0.009f, t + 0.0035f, m}},
              {{0, l.scope_y, 0}, {0, 0, 1}, 18}, kBody);
    const float base = l.receiver_top + 0.004f, top = l.scope_y - t * 0.6f;
    if (top > base)
      add_block(mesh, {0, (base + top) * 0.5f, z}, {0.014f, top - base, 0.016f}, m, kBody);
  }
}

void add_fittings(MeshData& mesh, const RifleRow& r, const RifleLayout& l) {
  const Rgba m = r.metal_colour;
  // The trigger guard (a lever rifle's lever is its guard).
  if (r.action != "lever") {
    const float z = l.trigger_z;
    add_bar(mesh,
            {{0, -0.043f, z + 0.045f},
             {0, -0.064f, z + 0.032f},
             {0, -0.073f, z + 0.005f},
             {0, -0.07f, z - 0.025f},
             {0, -0.056f, z - 0.045f},
             {0, -0.045f, z - 0.055f}},
            0.0025f, 0.0045f, r.stock == "sporter" || r.stock == "target" ? m : r.trim_colour,
            kBody, {1, 0, 0});
  }
  if (r.has("swivels")) {
    for (Vec3 at :
         {Vec3{0, -0.128f, l.butt_z + 0.09f}, Vec3{0, -0.036f, l.receiver_front + 0.22f}}) {
      add_lathe(mesh, {{0, 0.003f, m}, {0.008f, 0.003f, m}}, {at, {0, -1, 0}, 8}, kBody);
      add_bar(
          mesh,
          {at + Vec3{0, -0.008f, -0.008f}, at + Vec3{0, -0.016f, 0}, at + Vec3{0, -0.008f, 0.008f}},
          0.0015f, 0.0015f, m, kBody, {1, 0, 0}, 6);
    }
  }
  if (r.has("rail") && r.action != "semi" && r.stock != "chassis")
    rail(mesh, l.receiver_top, l.receiver_rear, l.receiver_front, m);
  if (r.has("rail") && r.stock == "chassis")
    rail(mesh, 0.028f, l.receiver_front + 0.1f, l.receiver_front + 0.4f,
         shade(r.stock_colour, 0.8f));
  if (r.has("bipod")) {
    // A bipod folded down on its legs under the handguard's front.
    const float z = l.receiver_front + 0.36f;
    add_block(mesh, {0, -0.042f, z}, {0.03f, 0.016f, 0.03f}, r.trim_colour, kBody);
    for (float side : {-1.0f, 1.0f}) {
      const Vec3 top{side * 0.014f, -0.048f, z};
      const Vec3 foot{side * 0.085f, -0.27f, z + 0.07f};
      add_bar(mesh, {top, top + (foot - top) * 0.55f}, 0.0075f, 0.0075f, r.trim_colour, kBody,
              {0, 0, 1});
      add_bar(mesh, {top + (foot - top) * 0.5f, foot}, 0.0055f, 0.0055f, shade(m, 1.3f), kBody,
              {0, 0, 1});
      add_lathe(mesh, {{-0.008f, 0.009f, r.trim_colour}, {0.004f, 0.006f, r.trim_colour}},
                {foot, {0, -1, 0}, 10}, kBody);
    }
  }
}

}  // namespace modelgen
