// The layout of a rifle and its stock: walnut sporter, straight-wristed lever stock, target
// stock with a cheek riser, the buffer tube and stock of a semi-automatic, or a skeleton
// chassis.
#include <cmath>

#include "app/modelgen/rifle_parts.h"
#include "app/modelgen/rifle_shapes.h"

namespace modelgen {
namespace {

const Skin kBody = Skin::rigid(0);

// The sideways shift and the grain flag keep their defaults here; loft_stock sets the grain later.
Section sec(float z, float half_width, float top, float bottom, Rgba colour, float exponent,
            bool hard = false) {
  Section s;
  s.z = z;
  s.half_width = half_width;
  s.top = top;
  s.bottom = bottom;
  s.colour = colour;
  s.exponent = exponent;
  s.hard = hard;
  return s;
}

// A butt pad of the trim colour, then the stock's own colour from a crisp edge on.
void butt(std::vector<Section>& s, float z, float half_width, float top, float bottom,
          const RifleRow& r, float exponent) {
  // The rearmost ring is 4% narrower and 2 mm shorter at top and bottom, which eases the edge of
  // the pad over its 16 mm.
  s.push_back(sec(z, half_width * 0.96f, top - 0.002f, bottom + 0.002f, r.trim_colour, exponent));
  s.push_back(sec(z + 0.016f, half_width, top, bottom, r.trim_colour, exponent, true));
  // Colours blend between neighbouring rings, so a clean line needs two rings at the same place,
  // one in each colour. The run between them has no length and the blend cannot be seen. The
  // fore-end tips of the sporter and target stocks do the same.
  s.push_back(sec(z + 0.016f, half_width, top, bottom, r.stock_colour, exponent, true));
}

// The sweep starts a tenth of the axis above grip_top, so its upper end is buried in the stock.
// The cap overlaps the last 2% of the grip, is 2% larger so that it covers the rim, and reaches 6%
// beyond: about 6 mm on a 96 mm grip.
void grip(MeshData& mesh, const RifleLayout& l, float half_width, float half_depth, Rgba colour,
          Rgba cap, bool grain = false) {
  const Vec3 axis = l.grip_bottom - l.grip_top;
  add_sweep(mesh, {l.grip_top - axis * 0.1f, l.grip_top + axis * 0.5f, l.grip_bottom}, half_width,
            half_depth, 3, colour, kBody, grain);
  add_sweep(mesh, {l.grip_bottom - axis * 0.02f, l.grip_bottom + axis * 0.06f}, half_width * 1.02f,
            half_depth * 1.02f, 3, cap, kBody);
}

// Wooden stocks sample the grain; synthetic ones stay plain.
void loft_stock(MeshData& mesh, std::vector<Section> s, const RifleRow& r, int sides) {
  // The grain is chosen by colour, so pads and tips in the trim colour stay plain unless the trim
  // equals the stock colour. The sections are a copy, and the caller's list is not changed.
  if (r.has("wood"))
    for (Section& x : s) x.grain = x.colour == r.stock_colour;
  add_loft(mesh, s, sides, kBody);
}

void sporter(MeshData& mesh, const RifleRow& r, const RifleLayout& l) {
  const Rgba c = r.stock_colour;
  std::vector<Section> s;
  butt(s, l.butt_z, 0.020f, 0.012f, -0.140f, r, 2.6f);
  s.push_back(sec(l.butt_z + 0.10f, 0.021f, 0.006f, -0.110f, c, 2.6f));
  s.push_back(sec(l.butt_z + 0.18f, 0.020f, 0.0f, -0.088f, c, 2.6f));
  // This section follows the grip, yet its neighbours have fixed places, and add_loft needs rising
  // z. With the layout's slanted grip, grip_bottom.z is -0.172 and this lands at -0.182, between
  // -0.22 and -0.17; moving the grip far can break that order.
  s.push_back(sec(l.grip_bottom.z - 0.01f, 0.0175f, -0.004f, -0.075f, c, 2.6f));
  s.push_back(sec(-0.17f, 0.0165f, -0.006f, -0.056f, c, 2.6f));
  s.push_back(sec(-0.13f, 0.019f, -0.002f, -0.047f, c, 2.6f));
  s.push_back(sec(-0.10f, 0.021f, 0.0f, -0.046f, c, 2.6f));
  s.push_back(sec(l.receiver_front, 0.021f, 0.0f, -0.044f, c, 2.6f));
  s.push_back(sec(l.hand_z, l.forend_half_width, l.forend_top, l.forend_bottom, c, 2.6f));
  // The tip follows 30% of the change in barrel length: with the receiver front at 0.09, a 0.56
  // barrel puts it at 0.36 and a 0.66 barrel at 0.39. It has to stay ahead of hand_z, the section
  // before it.
  const float tip = l.receiver_front + 0.27f + (r.barrel_length - 0.56f) * 0.3f;
  s.push_back(sec(tip, 0.0175f, -0.004f, -0.032f, c, 2.6f, true));
  s.push_back(sec(tip, 0.0175f, -0.004f, -0.032f, r.trim_colour, 2.6f, true));
  s.push_back(sec(tip + 0.03f, 0.016f, -0.005f, -0.029f, r.trim_colour, 2.6f));
  loft_stock(mesh, s, r, 20);
  grip(mesh, l, 0.0165f, 0.021f, c, r.trim_colour, r.has("wood"));
  if (r.has("checkering")) {
    // Darker chequered panels on the grip and the fore-end, where the hands hold.
    for (float side : {-1.0f, 1.0f}) {
      const Vec3 mid = (l.grip_top + l.grip_bottom) * 0.5f;
      add_block(mesh, mid + Vec3{side * 0.0145f, 0, 0}, {0.004f, 0.045f, 0.03f}, shade(c, 0.7f),
                kBody);
      // The panel is centred 1.5 mm inside the widest point and is 4 mm thick, so its outer face
      // stands 0.5 mm proud of the wood.
      add_block(mesh, {side * (l.forend_half_width - 0.0015f), -0.024f, l.hand_z},
                {0.004f, 0.022f, 0.11f}, shade(c, 0.7f), kBody);
    }
  }
}

// No grip is added here, because the narrow wrist between the butt and the receiver is what the
// right hand holds.
void straight(MeshData& mesh, const RifleRow& r, const RifleLayout& l) {
  const Rgba c = r.stock_colour;
  std::vector<Section> s;
  butt(s, l.butt_z, 0.019f, 0.006f, -0.138f, r, 2.4f);
  s.push_back(sec(l.butt_z + 0.10f, 0.0195f, 0.0f, -0.108f, c, 2.4f));
  s.push_back(sec(-0.20f, 0.018f, -0.006f, -0.070f, c, 2.4f));
  s.push_back(sec(-0.14f, 0.016f, -0.006f, -0.048f, c, 2.4f));
  // The wrist runs 5 mm into the receiver, and the fore-end below starts 5 mm behind the
  // receiver's front, so no gap shows at either joint.
  s.push_back(sec(l.receiver_rear + 0.005f, 0.0165f, 0.004f, -0.044f, c, 2.4f));
  loft_stock(mesh, s, r, 20);
  // The fore-end: a separate piece from the receiver to the barrel band.
  std::vector<Section> f;
  f.push_back(sec(l.receiver_front - 0.005f, 0.017f, 0.002f, -0.036f, c, 2.4f));
  f.push_back(sec(l.hand_z, l.forend_half_width, l.forend_top, l.forend_bottom, c, 2.4f));
  f.push_back(sec(l.receiver_front + 0.25f, 0.0145f, 0.0f, -0.026f, c, 2.4f));
  loft_stock(mesh, f, r, 20);
}

void target(MeshData& mesh, const RifleRow& r, const RifleLayout& l) {
  const Rgba c = r.stock_colour;
  std::vector<Section> s;
  butt(s, l.butt_z, 0.021f, 0.010f, -0.150f, r, 4);
  s.push_back(sec(l.butt_z + 0.09f, 0.022f, 0.008f, -0.140f, c, 4));
  s.push_back(sec(l.butt_z + 0.17f, 0.021f, 0.004f, -0.112f, c, 4));
  s.push_back(sec(-0.17f, 0.018f, -0.004f, -0.060f, c, 4));
  s.push_back(sec(-0.12f, 0.024f, 0.0f, -0.052f, c, 4));
  s.push_back(sec(l.receiver_front, 0.028f, 0.0f, -0.054f, c, 4));
  s.push_back(sec(l.hand_z, l.forend_half_width, l.forend_top, l.forend_bottom, c, 4));
  // Unlike the sporter's, this tip keeps its distance from the receiver whatever the barrel
  // length.
  const float tip = l.receiver_front + 0.36f;
  s.push_back(sec(tip, 0.027f, -0.002f, -0.050f, c, 4, true));
  s.push_back(sec(tip, 0.027f, -0.002f, -0.050f, r.trim_colour, 4, true));
  s.push_back(sec(tip + 0.015f, 0.025f, -0.004f, -0.046f, r.trim_colour, 4));
  loft_stock(mesh, s, r, 24);
  grip(mesh, l, 0.017f, 0.022f, c, r.trim_colour, r.has("wood"));
  if (r.has("cheek")) {
    // The adjustable cheek piece stands on two posts above the comb.
    add_block(mesh, {0, 0.021f, l.butt_z + 0.16f}, {0.036f, 0.018f, 0.15f}, shade(c, 0.9f), kBody);
    // A post spans y from 0.005 to 0.019 and the cheek piece starts at 0.012, so the top 7 mm of
    // the post are hidden inside it.
    for (float dz : {0.10f, 0.22f})
      add_block(mesh, {0, 0.012f, l.butt_z + dz}, {0.008f, 0.014f, 0.008f}, r.metal_colour, kBody);
  }
}

// A squared-off tube round the barrel over [span.x, span.y], the fore-end's section, with
// `vents` dark slots down each side.
void handguard(MeshData& mesh, Vec2 span, const RifleLayout& l, Rgba c, int vents) {
  const float w = l.forend_half_width;
  add_loft(mesh,
           {sec(span.x, w, l.forend_top, l.forend_bottom, c, 8, true),
            sec(span.y, w, l.forend_top, l.forend_bottom, c, 8, true)},
           24, kBody);
  // Spreads the slot centres from 50 mm after the rear end to 20 mm before the front end. A 0.33
  // guard with 5 vents gives (0.33 - 0.07) / 4 = 0.065, which leaves 33 mm between slots 32 mm
  // long. There must be at least two vents, as the divisor is vents - 1.
  const float pitch = (span.y - span.x - 0.07f) / static_cast<float>(vents - 1);
  // The slots are dark blocks, not holes: each stands 1 mm out from the side of the guard.
  for (int i = 0; i < vents; ++i)
    for (float side : {-1.0f, 1.0f})
      add_block(mesh,
                {side * (w - 0.0005f), -0.003f, span.x + 0.05f + pitch * static_cast<float>(i)},
                {0.003f, 0.011f, 0.032f}, shade(c, 0.38f), kBody);
}

void tactical(MeshData& mesh, const RifleRow& r, const RifleLayout& l) {
  const Rgba c = r.stock_colour;
  // The buffer tube behind the receiver and the sliding stock on it.
  add_lathe(
      mesh,
      {{l.receiver_rear, 0.0155f, r.metal_colour}, {l.butt_z + 0.05f, 0.0155f, r.metal_colour}},
      {{0, 0.006f, 0}, {0, 0, 1}, 18}, kBody);
  std::vector<Section> s;
  butt(s, l.butt_z, 0.020f, 0.030f, -0.105f, r, 5);
  s.push_back(sec(l.butt_z + 0.05f, 0.021f, 0.032f, -0.090f, c, 5));
  s.push_back(sec(l.butt_z + 0.12f, 0.020f, 0.028f, -0.030f, c, 5));
  // The front end of the sliding stock still encloses the buffer tube: it spans y from -0.012 to
  // 0.026, the tube from -0.0095 to 0.0215.
  s.push_back(sec(l.butt_z + 0.17f, 0.019f, 0.026f, -0.012f, c, 5));
  loft_stock(mesh, s, r, 20);
  grip(mesh, l, 0.0145f, 0.019f, r.trim_colour, r.trim_colour);
  // The handguard round the barrel, with vents along its sides.
  handguard(mesh, {l.receiver_front, l.receiver_front + 0.33f}, l, c, 5);
}

void chassis(MeshData& mesh, const RifleRow& r, const RifleLayout& l) {
  const Rgba c = r.stock_colour, t = r.trim_colour;
  // The chassis under the action.
  std::vector<Section> body;
  body.push_back(sec(l.receiver_rear - 0.02f, 0.024f, 0.004f, -0.050f, c, 6, true));
  body.push_back(sec(l.receiver_front + 0.01f, 0.024f, 0.004f, -0.050f, c, 6, true));
  add_loft(mesh, body, 24, kBody);
  grip(mesh, l, 0.015f, 0.02f, t, t);
  // The skeleton stock: a top bar, a lower bar, the butt plate and a cheek riser.
  add_sweep(mesh, {{0, 0.006f, l.receiver_rear - 0.02f}, {0, 0.006f, l.butt_z + 0.01f}}, 0.012f,
            0.014f, 4, c, kBody);
  add_sweep(mesh,
            {{0, -0.046f, l.receiver_rear - 0.03f},
             {0, -0.09f, l.butt_z + 0.12f},
             {0, -0.105f, l.butt_z + 0.01f}},
            0.011f, 0.012f, 4, c, kBody);
  // The plate reaches from 1 mm behind butt_z to 17 mm ahead of it, so both bars, which stop at 10
  // mm, end inside it.
  add_block(mesh, {0, -0.048f, l.butt_z + 0.008f}, {0.044f, 0.15f, 0.018f}, t, kBody);
  // The riser's underside is at 0.019 and the top of the upper bar at 0.020, so they overlap by 1
  // mm and look joined.
  add_block(mesh, {0, 0.03f, l.butt_z + 0.12f}, {0.03f, 0.022f, 0.13f}, c, kBody);
  add_block(mesh, {0, -0.14f, l.butt_z + 0.07f}, {0.012f, 0.05f, 0.012f}, t, kBody);  // monopod
  // The long handguard.
  handguard(mesh, {l.receiver_front + 0.01f, l.receiver_front + 0.40f}, l, c, 6);
}

}  // namespace

// The receiver's measures are settled first because the muzzle, scope, fore-end and pivots are
// worked out from them. An action that is neither lever nor semi keeps the struct's own defaults.
RifleLayout lay_out_rifle(const RifleRow& r) {
  RifleLayout l;
  const bool lever = r.action == "lever", semi = r.action == "semi";
  if (lever) {
    l.receiver_rear = -0.10f;
    l.receiver_front = 0.10f;
    l.receiver_top = 0.024f;
  } else if (semi) {
    l.receiver_rear = -0.12f;
    l.receiver_front = 0.11f;
    l.receiver_top = 0.032f;
  }
  // This comes after the choice by action, so a chassis has this height with any action.
  if (r.stock == "chassis") l.receiver_top = 0.034f;
  l.muzzle_z = l.receiver_front + r.barrel_length;
  l.trigger_z = semi ? -0.035f : -0.05f;
  l.butt_z = r.stock == "target" || r.stock == "chassis" ? -0.42f : -0.40f;
  // The scope clears the barrel with its objective bell and sits low over the action.
  const float over_rail = l.receiver_top > 0.03f ? 0.008f : 0.018f;
  // The height is the largest of three: a floor of 0.042, the tube's clearance over the receiver,
  // and the bell's. With a top of 0.0165 and a tube radius of 0.015 the second gives 0.0495; an
  // objective radius of 0.036 needs 0.052 and wins, which leaves the bell's underside 16 mm above
  // the bore line.
  l.scope_y = std::max(0.042f, l.receiver_top + over_rail + r.tube_radius);
  l.scope_y = std::max(l.scope_y, r.objective_radius + 0.016f);
  // A scope longer than 0.32 moves forward by 30% of the excess, so one of 0.42 sits at 0.01.
  l.scope_z = -0.02f + (r.scope_length - 0.32f) * 0.3f;
  const bool vertical_grip = r.stock == "target" || r.stock == "chassis" || semi;
  const float grip_z = semi ? -0.075f : -0.13f;
  l.grip_top = {0, -0.032f, grip_z};
  l.grip_bottom =
      vertical_grip ? Vec3{0, -0.128f, grip_z - 0.028f} : Vec3{0, -0.118f, grip_z - 0.042f};
  if (r.stock == "straight") {
    // No pistol grip: the hand holds the wrist behind the lever's loop.
    l.grip_top = {0, -0.006f, -0.13f};
    // This replaces the pistol grip's axis set just above, so it has to come after it.
    l.grip_bottom = {0, -0.048f, -0.155f};
  }
  // The sporter, straight and target stocks put a section exactly here with the fore-end measures
  // below, so the hand and the wood agree. Change them here, not in the stock functions.
  l.hand_z = l.receiver_front + 0.17f;
  l.forend_top = -0.003f;
  l.forend_bottom = -0.040f;
  l.forend_half_width = 0.0195f;
  if (r.stock == "straight") l.forend_bottom = -0.032f, l.forend_half_width = 0.017f;
  if (r.stock == "target") l.forend_bottom = -0.054f, l.forend_half_width = 0.028f;
  if (r.stock == "tactical")
    l.forend_top = 0.026f, l.forend_bottom = -0.030f, l.forend_half_width = 0.025f;
  if (r.stock == "chassis")
    l.forend_top = 0.028f, l.forend_bottom = -0.034f, l.forend_half_width = 0.027f;
  l.magazine_z = semi ? 0.035f : 0.025f;
  l.magazine_top = -0.04f;
  // A flush magazine has one depth whatever it holds; others grow by 6.5 mm a cartridge, so five
  // give 0.018 + 0.0325 = 0.0505.
  l.magazine_depth =
      r.magazine == "flush" ? 0.012f : 0.018f + 0.0065f * static_cast<float>(r.cartridges);
  l.bolt_knob = {0.062f, -0.028f, l.receiver_rear + 0.012f};
  l.bolt_travel = semi ? 0.07f : lever ? 0.05f : 0.09f;
  l.trigger_pivot = {0, -0.042f, l.trigger_z + 0.006f};
  l.lever_pivot = {0, -0.044f, 0.01f};
  l.hammer_pivot = {0, 0.008f, l.receiver_rear + 0.012f};
  return l;
}

// The layout must come from the same row, since the shapes rely on its grip and fore-end. A stock
// name not listed here is drawn as a chassis, but lay_out_rifle gives the chassis measures only to
// the exact name.
void add_stock(MeshData& mesh, const RifleRow& r, const RifleLayout& l) {
  if (r.stock == "sporter")
    sporter(mesh, r, l);
  else if (r.stock == "straight")
    straight(mesh, r, l);
  else if (r.stock == "target")
    target(mesh, r, l);
  else if (r.stock == "tactical")
    tactical(mesh, r, l);
  else
    chassis(mesh, r, l);
}

}  // namespace modelgen
