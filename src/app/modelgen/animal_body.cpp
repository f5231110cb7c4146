/*
 * Builds an animal's skinned mesh in its bind pose. Most parts are a list of rings, each with a
 * centre, radii, bone weights and paint, which add_tube joins into a surface; eyes, round ears,
 * humps and tufts are ellipsoids. The parts are appended to one MeshData and overlap where they
 * meet. The row's plan picks the proportions and its feature names switch parts on, while the
 * detail level sets ring and side counts. feature_bones must be run on the same row beforehand,
 * because horns, tusks, trunk and hump find their bones by name.
 */
#include "app/modelgen/animal_body.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace modelgen {
namespace {

// Ring and side counts of the parts at one level of detail. The limb ring count applies to each
// segment between two joints, the torso and head counts to the whole part.
struct Detail {
  int torso_rings, torso_sides, limb_sides, limb_rings, head_rings, head_sides, small_sides;
};
// The finest level comes first. Loops over these counts include both ends, so 22 torso steps make
// 23 rings.
constexpr Detail kDetail[3] = {
    {22, 16, 10, 3, 9, 12, 6}, {12, 10, 7, 2, 6, 8, 4}, {7, 6, 4, 1, 3, 5, 3}};

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kHoof{0.16f, 0.13f, 0.11f, 1};
constexpr Rgba kNose{0.08f, 0.07f, 0.07f, 1};
constexpr Rgba kEye{0.03f, 0.03f, 0.03f, 1};
constexpr Rgba kBone{0.86f, 0.8f, 0.68f, 1};
constexpr Rgba kHorn{0.22f, 0.19f, 0.16f, 1};
constexpr Rgba kIvory{0.93f, 0.9f, 0.8f, 1};

Vec3 mirror(Vec3 p) {
  return {-p.x, p.y, p.z};
}

// Eases in and out with no slope at either end: 0.25 gives about 0.16 and 0.5 gives 0.5. Input
// outside 0 to 1 is held at the ends, which add_torso relies on beyond its outer bones.
float smooth(float t) {
  t = hs::clamp01(t);
  return t * t * (3 - 2 * t);
}

// Rounded ends of a body part: full radius in the middle, closing at both ends.
float roundness(float s, float power = 2.5f) {
  // The middle gives 1 and s = 0.1 about 0.71 at the default power. The formula reaches 0 at the
  // ends, where the floor of 0.12 keeps a small ring; a higher power stays full for longer.
  return std::max(0.12f, std::pow(1.0f - std::pow(std::fabs(2 * s - 1), power), 0.4f));
}

// Darkens the colour channels but sets alpha to 1 whatever the input had.
Rgba scaled(Rgba c, float k) {
  return {c[0] * k, c[1] * k, c[2] * k, 1};
}

// A tube along the polyline `points` with radius from `radius(s)` (s along 0..1), skinned
// across the bones `joints` (one per point, the last point's bone holds the tip).
void limb(MeshData& mesh, const std::vector<Vec3>& points, const std::vector<int>& joints,
          const std::function<float(float)>& radius, int rings_per_segment, int sides,
          const std::function<Paint(float)>& paint, Vec3 up_hint, const SideProjection& proj,
          float flatten = 1.0f) {
  std::vector<Ring> rings;
  // At least two points are needed: a single one makes no segments, and the divisions and
  // `segments - 1` below would break down.
  const std::size_t segments = points.size() - 1;
  const int total = static_cast<int>(segments) * rings_per_segment;
  for (int i = 0; i <= total; ++i) {
    const float s = static_cast<float>(i) / static_cast<float>(total);
    const float at = s * static_cast<float>(segments);
    // The last ring lands exactly on the final point, where the whole part of `at` equals
    // `segments`; the minimum keeps it in the last segment with f = 1. With two segments of three
    // rings each, ring 4 has at = 1.33, so segment 1 and f = 0.33.
    const std::size_t seg = std::min(static_cast<std::size_t>(at), segments - 1);
    const float f = at - static_cast<float>(seg);
    Ring r;
    r.centre = hs::lerp(points[seg], points[seg + 1], f);
    r.rx = radius(s);
    r.ry = r.rx * flatten;
    // Near a joint the surface follows both bones, so bends stay smooth.
    const int a = joints[seg], b = joints[std::min(seg + 1, joints.size() - 1)];
    // The blend parameter rises from 0 to 0.5 over the last 0.3 of a segment and from 0.5 to 1
    // over the first 0.3 of the next, so the two sides meet at one half on the joint and no step
    // shows there. The start of the first segment has no bone before it and stays rigid.
    r.skin = f > 0.7f ? Skin::blend(a, b, (f - 0.7f) / 0.6f)
                      : (seg > 0 && f < 0.3f ? Skin::blend(joints[seg - 1], a, 0.5f + f / 0.6f)
                                             : Skin::rigid(a));
    r.paint = paint(s);
    rings.push_back(r);
  }
  add_tube(mesh, rings, {sides, up_hint, true, true}, proj);
}

void add_torso(MeshData& mesh, const SpeciesRow& s, const Layout& l, const Detail& d,
               const SideProjection& proj) {
  std::vector<Ring> rings;
  const bool shoulder_hump = s.has("shoulder_hump");
  for (int i = 0; i <= d.torso_rings; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(d.torso_rings);
    Ring r;
    const float round = roundness(t);
    // The centre line runs through the hip and chest bones (0.22 and 0.78 of the way).
    r.centre = {0, hs::lerp(l.hip_y, l.chest_y, (t - 0.22f) / 0.56f),
                hs::lerp(l.z_rear, l.z_front, t)};
    // A belly that hangs a little lower in the middle.
    r.centre.y -= l.depth * 0.05f * std::sin(t * hs::kPi);
    r.ry = l.depth * 0.5f * hs::lerp(0.9f, 1.0f, t) * round;
    r.rx = l.width * hs::lerp(0.92f, 1.0f, t) * round;
    // A bell-shaped rise centred on the chest bone at 0.78, with a peak of 16% of the body's
    // depth. At t = 0.91, one width of 0.13 away, about 37% of it is left.
    if (shoulder_hump) r.lift = l.depth * 0.16f * std::exp(-std::pow((t - 0.78f) / 0.13f, 2.0f));
    // Pelvis passes to spine between 0.22 and 0.5, then spine to chest between 0.5 and 0.78. At t
    // = 0.36 pelvis and spine share equally, and at 0.5 both branches give the spine alone, so the
    // weights stay continuous.
    if (t < 0.5f)
      r.skin = Skin::blend(kPelvis, kSpine, smooth((t - 0.22f) / 0.28f));
    else
      r.skin = Skin::blend(kSpine, kChest, smooth((t - 0.5f) / 0.28f));
    r.paint = Paint::coated();
    rings.push_back(r);
  }
  add_tube(mesh, rings, {d.torso_sides, {0, 1, 0}, true, true}, proj);
}

void add_neck(MeshData& mesh, const SpeciesRow& s, const Layout& l, const Detail& d,
              const SideProjection& proj) {
  const float thick = s.has("neck_mane") ? 1.25f : 1.0f;
  // Starts half a base radius behind the neck's base, away from the head, so that the end of the
  // tube is sunk in the torso and leaves no gap.
  const Vec3 start = l.neck_base - (l.head_pos - l.neck_base).normalized() * (l.neck_r0 * 0.5f);
  limb(
      mesh, {start, l.neck_mid, l.head_pos}, {kNeck1, kNeck2, kHead},
      [&](float t) { return hs::lerp(l.neck_r0, l.neck_r1, t) * thick; }, d.limb_rings + 1,
      d.head_sides, [&](float) { return Paint::coated(); }, {0, 1, 0.3f}, proj, 1.1f);
  if (s.has("mane")) {
    // The lion's mane: a full shell round the neck and the back of the head.
    const Vec3 end = l.head_pos + l.head_dir * (s.head * 0.25f);
    const Rgba mane = s.marks;
    limb(
        mesh, {l.neck_base - Vec3{0, 0.1f * l.depth, 0.05f * l.torso}, l.neck_mid, end},
        {kNeck1, kNeck2, kHead},
        [&](float t) { return l.neck_r0 * 1.55f * hs::lerp(1.0f, 1.1f, t) * roundness(t, 3.0f); },
        d.limb_rings + 1, d.head_sides, [&](float) { return Paint::plain(mane); }, {0, 1, 0.3f},
        proj, 1.15f);
  }
  if (s.has("upright_mane")) {
    const Vec3 up{0, 1, 0};
    // The crest's three points lie at 0.85 to 0.9 of the neck's radius above its centre line, so
    // its foot is buried in the neck. A radius of a quarter of `crest` with a flattening of 4
    // makes a thin blade: at a shoulder height of 1.4 it is 0.0175 by 0.07 in half sizes.
    const float crest = s.shoulder * 0.05f;
    const Vec3 a = l.neck_base + up * (l.neck_r0 * 0.85f);
    const Vec3 b = l.neck_mid + up * ((l.neck_r0 + l.neck_r1) * 0.5f * 0.9f);
    const Vec3 c = l.head_pos + up * (l.neck_r1 * 0.9f);
    limb(
        mesh, {a, b, c}, {kNeck1, kNeck2, kHead},
        [&](float t) { return crest * 0.25f * roundness(t, 4.0f); }, d.limb_rings, d.small_sides,
        [&](float) { return Paint::plain(s.marks); }, {0, 0, 1}, proj, 4.0f);
  }
}

// Skull radii over the head's length (0 the back, 1 the muzzle), as shares of its length.
void head_profile(const std::string& plan, float t, float& rx, float& ry) {
  // x0 and x1 are the half widths at the back and the muzzle, y0 and y1 the half heights, and
  // `ease` is the exponent that decides where between them the change happens.
  struct P {
    float x0, x1, y0, y1, ease;
  };
  // These values stay in force for a plan not listed below, which includes the giraffe.
  P p{0.26f, 0.11f, 0.3f, 0.14f, 0.8f};  // hoofed
  if (plan == "cat") p = {0.42f, 0.24f, 0.38f, 0.22f, 1.6f};
  if (plan == "dog") p = {0.33f, 0.1f, 0.32f, 0.12f, 1.0f};
  if (plan == "bear") p = {0.48f, 0.2f, 0.44f, 0.2f, 2.2f};  // a broad skull, a short muzzle
  if (plan == "pig") p = {0.3f, 0.2f, 0.38f, 0.19f, 0.7f};
  if (plan == "ape") p = {0.46f, 0.34f, 0.5f, 0.32f, 1.5f};
  if (plan == "rabbit") p = {0.38f, 0.24f, 0.4f, 0.26f, 1.2f};
  if (plan == "elephant") p = {0.42f, 0.28f, 0.5f, 0.3f, 1.0f};
  if (plan == "hippo") p = {0.36f, 0.46f, 0.36f, 0.3f, 1.0f};
  if (plan == "rhino") p = {0.26f, 0.27f, 0.34f, 0.22f, 1.0f};
  // An exponent below 1 narrows the head early and one above 1 late. Halfway along, the hoofed 0.8
  // has covered 57% of the change and the bear's 2.2 just 22%.
  const float e = std::pow(t, p.ease);
  // Rounds both ends while leaving the rest almost untouched: t = 0.9 still gives 0.91, and the
  // ends themselves are held at 0.3 so that the muzzle stays blunt.
  const float close = std::max(0.3f, std::sqrt(std::max(0.0f, 1.0f - std::pow(2 * t - 1, 8.0f))));
  rx = hs::lerp(p.x0, p.x1, e) * close;
  ry = hs::lerp(p.y0, p.y1, e) * close;
}

void add_head(MeshData& mesh, const SpeciesRow& s, const Layout& l, const Detail& d,
              const SideProjection& proj) {
  std::vector<Ring> rings;
  // The skull begins 12% of the head's length behind the head bone, so that it overlaps the end of
  // the neck.
  const Vec3 back = l.head_pos - l.head_dir * (s.head * 0.12f);
  const bool bare_face = s.plan == "ape";
  const Rgba face = scaled(s.marks, 0.55f);
  for (int i = 0; i <= d.head_rings; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(d.head_rings);
    Ring r;
    r.centre = hs::lerp(back, l.head_tip, t);
    head_profile(s.plan, t, r.rx, r.ry);
    r.rx *= s.head;
    r.ry *= s.head;
    r.skin = Skin::rigid(kHead);
    r.paint = Paint::coated();
    if (bare_face && t > 0.55f) r.paint = Paint::plain(face);
    // The last ring becomes the nose. Apes are left out because their bare face already covers it,
    // and elephants because the trunk continues from there.
    if (!bare_face && i == d.head_rings && s.plan != "elephant") r.paint = Paint::plain(kNose);
    rings.push_back(r);
  }
  add_tube(mesh, rings, {d.head_sides, {0, 1, 0}, true, true}, proj);
  // Eyes on either side, where the skull is widest toward the front.
  const Vec3 side{1, 0, 0};
  float rx = 0, ry = 0;
  // head_profile returns shares of the head's length, so the results are multiplied by `s.head`
  // where they are used. Placing the eyes at 0.88 of the half width leaves them partly sunk in the
  // skull.
  head_profile(s.plan, 0.35f, rx, ry);
  const float er = s.head * (s.plan == "ape" || s.plan == "cat" ? 0.07f : 0.055f);
  for (float sx : {-1.0f, 1.0f}) {
    const Vec3 at = hs::lerp(back, l.head_tip, 0.38f) + side * (sx * rx * s.head * 0.88f) +
                    Vec3{0, ry * s.head * 0.35f, 0};
    add_ellipsoid(mesh, at, {er, er, er}, d.small_sides, Skin::rigid(kHead), Paint::plain(kEye),
                  proj);
  }
}

// Ears stand on the top of the skull, flat toward the front.
void add_ears(MeshData& mesh, const SpeciesRow& s, const Layout& l, const Detail& d,
              const SideProjection& proj) {
  // Length and width are shares of the head's length; `out` and `back` lean the ear sideways and
  // rearward.
  float length = 0.15f, width = 0.14f, out = 0.35f, back = 0.0f;
  // The tests run in order and a later match replaces an earlier one. `back` is set here alone, so
  // it would carry over to a later match.
  if (s.has("long_ears")) length = 0.85f, width = 0.2f, out = 0.15f, back = 0.35f;
  if (s.has("big_ears")) length = 0.55f, width = 0.22f, out = 0.75f;
  if (s.has("pointed_ears")) length = 0.32f, width = 0.14f, out = 0.3f;
  if (s.has("round_ears")) length = 0.2f, width = 0.16f, out = 0.25f;
  if (s.has("ape_ears")) length = 0.16f, width = 0.14f, out = 1.0f;
  const bool flat_big = s.has("big_flat_ears");
  for (int side = 0; side < 2; ++side) {
    const float sx = side == 0 ? -1.0f : 1.0f;
    const int bone = side == 0 ? kEarL : kEarR;
    Vec3 base = l.head_pos + Vec3{sx * l.head_rx * 0.6f, l.head_ry * 0.75f, -s.head * 0.02f};
    if (flat_big) {
      // The elephant's ears hang flat against the sides of the head and neck.
      const Vec3 at = l.head_pos + Vec3{sx * l.head_rx * 1.05f, -s.head * 0.05f, -s.head * 0.15f};
      std::vector<Ring> rings;
      // At least three steps, because the coarsest head has 3 rings and would leave a single step
      // here.
      const int n = std::max(3, d.head_rings - 2);
      for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        Ring r;
        // The sheet runs from 0.35 of the head's length above `at` to 0.55 below it, drifting
        // outward and back on the way.
        r.centre = at + Vec3{sx * 0.04f * s.head, (0.35f - t * 0.9f) * s.head, -0.1f * s.head * t};
        r.rx = s.head * 0.45f * roundness(t, 2.0f);
        r.ry = s.head * 0.04f;
        r.skin = Skin::rigid(bone);
        r.paint = Paint::coated();
        rings.push_back(r);
      }
      add_tube(mesh, rings, {d.head_sides, {sx, 0, 0}, true, true}, proj);
      continue;
    }
    // An ape's ears sit at the sides of the skull, just above the height of the head bone, instead
    // of on top.
    if (s.plan == "ape") base = l.head_pos + Vec3{sx * l.head_rx * 1.25f, l.head_ry * 0.1f, 0};
    // The more an ear leans out, the less it rises: `out` = 1 gives 1 sideways to 0.6 up before
    // the vector is brought to unit length.
    const Vec3 dir = Vec3{sx * out, 1.0f - out * 0.4f, -back}.normalized();
    if (s.has("round_ears")) {
      // Round ears are small discs standing up, not cones, or a bear grows a fox's ears.
      const float w = width * s.head;
      add_ellipsoid(mesh, base + dir * (length * s.head * 0.45f), {w * 0.9f, w, w * 0.45f},
                    d.small_sides, Skin::rigid(bone), Paint::coated(), proj);
      continue;
    }
    const Vec3 tip = base + dir * (length * s.head);
    // The ear widens from 0.7 of its width at the root to about full width at 0.3, then narrows to
    // 0.05 at the tip. Both points name the same bone, so the ear turns as one piece.
    limb(
        mesh, {base, tip}, {bone, bone},
        [&](float t) { return width * s.head * (t < 0.3f ? 0.7f + t : (1.0f - t) * 1.4f + 0.05f); },
        d.limb_rings + 1, d.small_sides, [&](float) { return Paint::coated(); }, {0, 0, 1}, proj,
        0.3f);
  }
}

// A leg's radius along its length (0 the top of the thigh, 1 the foot) for `r0` at the top.
float leg_radius(const std::string& plan, bool fore, float r0, float t) {
  const bool pillar = plan == "elephant" || plan == "hippo" || plan == "rhino";
  // Pillar legs taper slightly, from 1.1 to 0.9 of `r0`, and the last 5% flares a little for the
  // foot.
  if (pillar) return r0 * hs::lerp(1.1f, 0.9f, t) * (t > 0.95f ? 1.05f : 1.0f);
  const bool hoof = plan == "hoofed" || plan == "giraffe" || plan == "pig";
  // A bear stands on heavy legs and broad paws; the runners taper to slim shins.
  const bool heavy = plan == "bear";
  const float thigh = fore ? 1.0f : 1.35f;  // the hind leg's thigh is fuller
  const float knee = heavy ? 0.85f : 0.6f;
  const float ankle = heavy ? 0.72f : 0.42f;
  float foot = heavy ? 0.95f : 0.7f;
  if (hoof) foot = 0.48f;
  // Three straight tapers meet at the knee and ankle values, so the outline has no jumps. For a
  // dog's hind leg with r0 = 0.1 the radius goes from 0.135 to 0.06 at a third, 0.042 at two
  // thirds and 0.07 at the foot.
  if (t < 0.33f) return r0 * hs::lerp(thigh, knee, t / 0.33f);
  if (t < 0.66f) return r0 * hs::lerp(knee, ankle, (t - 0.33f) / 0.33f);
  return r0 * hs::lerp(ankle, foot, (t - 0.66f) / 0.34f);
}

void add_leg(MeshData& mesh, const SpeciesRow& s, const Layout& l, const Detail& d, bool fore,
             bool left, const SideProjection& proj) {
  const Vec3* joints = fore ? l.fore : l.hind;
  std::vector<Vec3> points;
  points.reserve(4);
  // The layout holds left legs; right ones come from flipping x.
  for (int i = 0; i < 4; ++i) points.push_back(left ? joints[i] : mirror(joints[i]));
  // The bones of one leg follow each other in BoneId, so top + 1 and top + 2 are the next two
  // down. Reordering that enum would attach legs to the wrong bones.
  const int top = fore ? (left ? kUpperArmL : kUpperArmR) : (left ? kThighL : kThighR);
  const bool pillar = s.plan == "elephant" || s.plan == "hippo" || s.plan == "rhino";
  const bool hoof = s.plan == "hoofed" || s.plan == "giraffe" || s.plan == "pig";
  const float r0 = l.leg_r * (fore ? 1.0f : 1.15f);
  auto radius = [&](float t) { return leg_radius(s.plan, fore, r0, t); };
  // A later assignment wins, and the colour is used only where `bare_foot` is set.
  Rgba foot_colour = scaled(s.back, 0.6f);
  if (s.plan == "ape") foot_colour = scaled(s.marks, 0.5f);
  if (hoof) foot_colour = kHoof;
  const bool dark = s.has("dark_legs");
  const bool bare_foot = hoof || pillar || s.plan == "ape";
  // The foot is tested before the dark leg, so hooves keep their own colour on dark legs. At each
  // detail level the last ring is the only one beyond 0.93; with nine steps the one before it is
  // at 0.89.
  auto paint = [&](float t) {
    if (bare_foot && t > 0.93f) return Paint::plain(foot_colour);
    if (dark && t > 0.45f) return Paint::plain(s.marks);
    return Paint::coated();
  };
  // Four points need four bones, so the foot's bone is named twice and the last segment moves
  // rigidly with it.
  limb(mesh, points, {top, top + 1, top + 2, top + 2}, radius, d.limb_rings, d.limb_sides, paint,
       {0, 0, 1}, proj);
}

void add_tail(MeshData& mesh, const SpeciesRow& s, const Layout& l, const Detail& d,
              const SideProjection& proj) {
  // A species without a tail gets no tail mesh; its tail bones remain in the skeleton.
  if (s.tail <= 0) return;
  const bool white_under = s.has("white_tail");
  const bool white_tip = s.has("tail_tip");
  const bool bushy = s.has("bushy_tail");
  std::vector<Ring> rings;
  const int n = 3 * d.limb_rings;
  for (int i = 0; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    const float at = t * 3.0f;
    // The tail has three segments between four points, and the minimum keeps the last ring at t =
    // 1 in segment 2.
    const int seg = std::min(static_cast<int>(at), 2);
    Ring r;
    r.centre = hs::lerp(l.tail[seg], l.tail[seg + 1], at - static_cast<float>(seg));
    // A bushy tail follows part of a sine: 0.71 at the root, full about 0.38 of the way along and
    // 0.31 at the tip. Other tails narrow evenly to 0.45.
    const float shape =
        bushy ? std::sin(hs::kPi * hs::lerp(0.25f, 0.9f, t)) : hs::lerp(1.0f, 0.45f, t);
    r.rx = r.ry = l.tail_r * shape;
    // The weight slides from each segment's bone to the next along the whole segment. The last one
    // has no bone after it, so the index is held at kTail3.
    r.skin = Skin::blend(kTail1 + seg, std::min(kTail1 + seg + 1, static_cast<int>(kTail3)),
                         at - static_cast<float>(seg));
    r.paint = white_tip && t > 0.8f ? Paint::plain(kWhite) : Paint::coated();
    if (white_under) r.under = kWhite;
    rings.push_back(r);
  }
  add_tube(mesh, rings, {d.limb_sides, {0, 1, 0}, true, true}, proj);
  if (s.has("tail_tuft")) {
    // Scales with the tail but stays at 3% of the shoulder height or more, so that a thin tail
    // still ends in a visible tuft.
    const float r = std::max(l.tail_r * 1.8f, s.shoulder * 0.03f);
    add_ellipsoid(mesh, l.tail[3], {r, r, r * 1.6f}, d.small_sides, Skin::rigid(kTail3),
                  Paint::plain(s.marks), proj);
  }
}

// A tapering, curving tube grown from `base` along successive directions.
void horn(MeshData& mesh, Vec3 base, const std::vector<Vec3>& steps, float r0, float r1, int bone,
          Rgba colour, int sides, const SideProjection& proj, bool ringed = false) {
  // Steps are offsets from the previous point, summed here into positions; `base` is the first
  // point.
  std::vector<Vec3> points{base};
  for (const Vec3& step : steps) points.push_back(points.back() + step);
  std::vector<Ring> rings;
  const int per = 2;
  const std::size_t segments = points.size() - 1;
  const int total = static_cast<int>(segments) * per;
  for (int i = 0; i <= total; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(total);
    const float at = t * static_cast<float>(segments);
    const std::size_t seg = std::min(static_cast<std::size_t>(at), segments - 1);
    Ring r;
    r.centre = hs::lerp(points[seg], points[seg + 1], at - static_cast<float>(seg));
    // With `ringed` set every odd ring swells by 15%, which forms ridges: three steps make rings 0
    // to 6, of which 1, 3 and 5 stand out.
    r.rx = r.ry = hs::lerp(r0, r1, t) * (ringed && i % 2 == 1 ? 1.15f : 1.0f);
    r.skin = Skin::rigid(bone);
    r.paint = Paint::plain(colour);
    rings.push_back(r);
  }
  add_tube(mesh, rings, {sides, {0, 0, 1}, true, true}, proj);
}

// What one side of the head carries (`sx` -1 left, 1 right): antlers, horns, tusks.
void add_side_features(MeshData& mesh, const SpeciesRow& s, const Layout& l,
                       const FeatureBones& bones, int sides, float sx, const SideProjection& proj) {
  const float H = s.head;
  // Offsets on the head use `sx` for x alone, so the same numbers serve both sides as mirror
  // images.
  const Vec3 crown = l.head_pos + Vec3{0, l.head_ry * 0.8f, s.head * 0.05f};
  const Vec3 at = crown + Vec3{sx * l.head_rx * 0.45f, 0, 0};
  if (s.has("antlers_small")) {
    const int b = bones.find("Antlers");
    // The antler's path is given in shares of `k` and grows with the animal, while the radii
    // passed to horn() are fixed lengths.
    const float k = s.shoulder * 0.28f;
    horn(mesh, at,
         {{sx * 0.15f * k, 0.45f * k, -0.1f * k},
          {sx * 0.1f * k, 0.4f * k, 0.12f * k},
          {sx * 0.02f * k, 0.3f * k, 0.1f * k}},
         0.022f, 0.008f, b, kBone, sides, proj);
    horn(mesh, at + Vec3{sx * 0.2f * k, 0.6f * k, -0.05f * k}, {{0, 0.15f * k, 0.25f * k}}, 0.012f,
         0.005f, b, kBone, sides, proj);
  }
  if (s.has("antlers_wide")) {
    const int b = bones.find("Antlers");
    const float k = s.shoulder * 0.75f;
    const Vec3 beam[] = {{sx * 0.18f * k, 0.25f * k, -0.18f * k},
                         {sx * 0.2f * k, 0.3f * k, -0.1f * k},
                         {sx * 0.1f * k, 0.3f * k, 0.02f * k},
                         {sx * 0.0f, 0.2f * k, 0.08f * k}};
    horn(mesh, at, {beam[0], beam[1], beam[2], beam[3]}, 0.035f, 0.012f, b, kBone, sides, proj);
    // Tines forward off the beam: brow, bez, trez and the crown.
    Vec3 p = at;
    for (int i = 0; i < 4; ++i) {
      // The first tine leaves the beam at 35% of its first step. The other 65% is added after it
      // is drawn, so that the remaining tines start at the ends of the second, third and fourth
      // steps.
      p += beam[i] * (i == 0 ? 0.35f : 1.0f);
      horn(mesh, p, {{sx * 0.02f * k, 0.1f * k, 0.2f * k}}, 0.02f, 0.006f, b, kBone, sides, proj);
      if (i == 0) p += beam[0] * 0.65f;
    }
  }
  if (s.has("horns_back")) {
    const float k = s.shoulder * 0.4f;
    horn(mesh, at,
         {{sx * 0.03f * k, 0.35f * k, -0.1f * k},
          {sx * 0.05f * k, 0.3f * k, -0.25f * k},
          {sx * 0.02f * k, 0.1f * k, -0.25f * k}},
         0.018f, 0.004f, bones.find("Horns"), kHorn, sides, proj, true);
  }
  if (s.has("ossicones")) {
    const int b = bones.find("Horns");
    // These offsets are fixed lengths and do not scale with the species. The tip is also the
    // centre of the knob drawn below.
    const Vec3 tip = at + Vec3{sx * 0.03f, 0.14f, -0.03f};
    horn(mesh, at, {tip - at}, 0.035f, 0.028f, b, s.back, sides, proj);
    add_ellipsoid(mesh, tip, {0.04f, 0.035f, 0.04f}, sides, Skin::rigid(b), Paint::plain(s.marks),
                  proj);
  }
  if (s.has("tusks")) {
    // The root is set back from the muzzle's tip by 15% of the head's length, so the tusk grows
    // out of the jaw.
    const Vec3 from =
        l.head_tip - l.head_dir * (H * 0.15f) + Vec3{sx * l.head_rx * 0.5f, -0.02f, 0};
    horn(mesh, from, {{sx * 0.02f, 0.03f, 0.04f}, {sx * 0.01f, 0.05f, -0.005f}}, 0.012f, 0.003f,
         bones.find("Tusks"), kIvory, sides, proj);
  }
  if (s.has("ivory_tusks")) {
    const Vec3 from =
        l.head_tip - l.head_dir * (H * 0.25f) + Vec3{sx * l.head_rx * 0.45f, -0.1f * H, 0};
    horn(mesh, from, {{sx * 0.05f, -0.35f, 0.25f}, {sx * 0.05f, -0.15f, 0.35f}, {0, 0.08f, 0.3f}},
         0.08f, 0.025f, bones.find("Tusks"), kIvory, sides, proj);
  }
}

void add_features(MeshData& mesh, const SpeciesRow& s, const Layout& l, const FeatureBones& bones,
                  const Detail& d, const SideProjection& proj) {
  const float H = s.head;
  const int sides = std::max(3, d.small_sides);
  // Both sides look up the same bone names, so a pair of antlers, horns or tusks moves as one.
  for (float sx : {-1.0f, 1.0f}) add_side_features(mesh, s, l, bones, sides, sx, proj);
  if (s.has("nose_horns")) {
    const int b = bones.find("Horns");
    const Vec3 front = l.head_tip - l.head_dir * (H * 0.15f) + Vec3{0, l.head_ry * 0.55f, 0};
    horn(mesh, front, {{0, 0.3f, 0.06f}, {0, 0.28f, -0.08f}}, 0.12f, 0.01f, b, kHorn, sides, proj);
    const Vec3 second = l.head_tip - l.head_dir * (H * 0.45f) + Vec3{0, l.head_ry * 0.8f, 0};
    horn(mesh, second, {{0, 0.2f, -0.03f}}, 0.09f, 0.01f, b, kHorn, sides, proj);
  }
  if (s.has("trunk")) {
    std::vector<Vec3> points;
    std::vector<int> joints;
    // Four trunk bones serve five points: the index runs 1, 2, 3, 4, 4. The repeated bone carries
    // the tip, whose position is replaced below by one 5% of the shoulder height further down and
    // 0.08 forward.
    for (int i = 0; i < 5; ++i) {
      points.push_back(bones.position("Trunk" + std::to_string(std::min(i, 3) + 1)));
      joints.push_back(bones.find("Trunk" + std::to_string(std::min(i, 3) + 1)));
    }
    points[4] = points[3] + Vec3{0, -0.2f * s.shoulder * 0.25f, 0.08f};
    // The radius is proportional to shoulder height; an animal 3.2 high has a trunk tapering from
    // 0.2 to 0.07.
    limb(
        mesh, points, joints, [&](float t) { return hs::lerp(0.2f, 0.07f, t) * s.shoulder / 3.2f; },
        d.limb_rings, d.limb_sides, [&](float) { return Paint::coated(); }, {0, 0, 1}, proj);
  }
  if (s.has("hump")) {
    const int b = bones.find("Hump");
    const Vec3 c = bones.position("Hump");
    // The bone lies at the ellipsoid's centre, so the lower part is inside the back and hides the
    // seam.
    add_ellipsoid(mesh, c, {l.width * 0.75f, s.shoulder * 0.13f, l.torso * 0.2f}, d.torso_sides,
                  Skin::rigid(b), Paint::coated(), proj);
  }
}

}  // namespace

// Returns the joint index, which is the place in `names` counted on from the body bones. An
// unknown name gives the head, so geometry tied to it still has a valid joint.
int FeatureBones::find(const std::string& name) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return kBodyBones + static_cast<int>(i);
  return kHead;
}

Vec3 FeatureBones::position(const std::string& name) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return positions[i];
  return {};
}

// The three vectors grow together and share one index. The joint index returned can serve as the
// parent of the next bone, as the trunk does.
int FeatureBones::add(const std::string& name, int parent, Vec3 position) {
  names.push_back(name);
  parents.push_back(parent);
  positions.push_back(position);
  return kBodyBones + static_cast<int>(names.size()) - 1;
}

// The order of these tests fixes the joint numbers of the feature bones. Features that share a
// bone are joined in one test so that the name is added once.
FeatureBones feature_bones(const SpeciesRow& s, const Layout& l) {
  FeatureBones b;
  // `positions` holds bind positions in the model; index 0 is the first feature bone.
  b.positions.reserve(8);
  if (s.has("antlers_small") || s.has("antlers_wide"))
    b.add("Antlers", kHead, l.head_pos + Vec3{0, l.head_ry, 0});
  if (s.has("horns_back") || s.has("ossicones") || s.has("nose_horns"))
    b.add("Horns", kHead, l.head_pos + Vec3{0, l.head_ry, 0});
  if (s.has("tusks") || s.has("ivory_tusks")) b.add("Tusks", kHead, l.head_tip);
  if (s.has("trunk")) {
    const Vec3 tip = l.head_tip;
    // The trunk's length depends on the height of the muzzle but is at least 0.3. With the tip at
    // 2.5 and a shoulder of 3.2 it is 2.5 - 0.112 - 0.3, about 2.09.
    const float drop = std::max(0.3f, tip.y - 0.35f * s.shoulder * 0.1f - 0.3f);
    int parent = kHead;
    for (int i = 0; i < 4; ++i) {
      // Runs 0, 0.25, 0.5, 0.75, so the first bone sits at the muzzle and the last at three
      // quarters of the drop; the sine bows the chain forward.
      const float t = static_cast<float>(i) / 4.0f;
      const Vec3 p = tip + Vec3{0, -drop * t, 0.12f * std::sin(t * hs::kPi) * s.shoulder / 3.2f};
      parent = b.add("Trunk" + std::to_string(i + 1), parent, p);
    }
  }
  if (s.has("hump")) b.add("Hump", kSpine, {0, s.shoulder * 0.98f, (l.z_rear + l.z_front) * 0.5f});
  // Positions above are indexed by feature; keep them alongside the body bones' layout.
  return b;
}

// The box around the animal seen from the side, from the ground up and from tail or rump to
// muzzle, with small margins. The coat and the mesh must use the same box, or markings would shift
// on the body.
SideProjection projection_for(const Layout& l, const SpeciesRow& s) {
  SideProjection p;
  p.z_min = std::min(l.z_rear, l.tail[3].z) - 0.05f;
  p.z_max = std::max(l.head_tip.z, l.z_front) + 0.05f;
  p.y_min = 0;
  // Takes the highest of shoulder, head and back, so a low-headed animal is still covered.
  p.y_max = std::max({s.shoulder, l.head_pos.y + l.head_ry * 2, l.hip_y + l.depth}) + 0.1f;
  return p;
}

MeshData build_body(const SpeciesRow& s, const Layout& l, const FeatureBones& bones, int detail,
                    const SideProjection& proj) {
  // A detail level out of range uses the nearest one.
  const Detail& d = kDetail[std::clamp(detail, 0, 2)];
  MeshData mesh;
  add_torso(mesh, s, l, d, proj);
  add_neck(mesh, s, l, d, proj);
  add_head(mesh, s, l, d, proj);
  add_ears(mesh, s, l, d, proj);
  for (bool fore : {true, false})
    for (bool left : {true, false}) add_leg(mesh, s, l, d, fore, left, proj);
  add_tail(mesh, s, l, d, proj);
  add_features(mesh, s, l, bones, d, proj);
  return mesh;
}

}  // namespace modelgen
