// The skeleton's layout from the table row: the torso fitted between rump and withers,
// the neck rising at its angle, the head at its end, legs down to the ground.
#include <cmath>

#include "app/modelgen/animal.h"

namespace modelgen {
namespace {

constexpr const char* kBoneNames[kBodyBones] = {
    "Root",     "Pelvis",    "Spine",     "Chest",    "Neck1",     "Neck2",  "Head",  "UpperArmL",
    "ForearmL", "ForeFootL", "UpperArmR", "ForearmR", "ForeFootR", "ThighL", "ShinL", "HindFootL",
    "ThighR",   "ShinR",     "HindFootR", "Tail1",    "Tail2",     "Tail3",  "EarL",  "EarR"};

// How far the head points below level, by body plan.
float head_droop(const std::string& plan) {
  if (plan == "hoofed" || plan == "giraffe") return 35;
  if (plan == "elephant") return 40;
  if (plan == "rhino" || plan == "pig") return 25;
  if (plan == "hippo") return 8;
  if (plan == "ape") return 0;
  if (plan == "rabbit") return 20;
  return 10;
}

float width_share(const std::string& plan) {
  if (plan == "hippo") return 0.56f;
  if (plan == "bear" || plan == "ape" || plan == "rhino" || plan == "elephant") return 0.5f;
  if (plan == "dog") return 0.38f;
  if (plan == "pig" || plan == "rabbit") return 0.46f;
  return 0.42f;
}

}  // namespace

const char* bone_name(int bone) {
  return bone >= 0 && bone < kBodyBones ? kBoneNames[bone] : "";
}

Layout lay_out(const SpeciesRow& s) {
  Layout l;
  const float S = s.shoulder;
  const float rise = s.rise * hs::kDeg2Rad;
  const float droop = head_droop(s.plan) * hs::kDeg2Rad;
  l.head_dir = Vec3{0, -std::sin(droop), std::cos(droop)};
  // Nose to rump along the ground is the torso, the neck's run and the head's.
  const float run = s.neck * std::cos(rise) + s.head * std::cos(droop);
  l.torso = std::max((s.length - run) / 0.9f, s.length * 0.35f);
  l.depth = s.girth * S;
  l.width = l.depth * width_share(s.plan);
  l.z_rear = -l.torso * 0.5f;
  l.z_front = l.torso * 0.5f;
  // The top of the body at the chest bone (0.78 of the way along) is the shoulder height.
  l.chest_ry = l.depth * 0.5f * 0.9f;
  l.chest_y = S - l.chest_ry;
  l.hip_y = s.hip * S - l.depth * 0.45f * 0.9f;

  l.neck_base = {0, l.chest_y + l.depth * 0.22f, l.z_front - 0.1f * l.torso};
  const Vec3 neck_dir{0, std::sin(rise), std::cos(rise)};
  l.head_pos = l.neck_base + neck_dir * s.neck;
  l.neck_mid = (l.neck_base + l.head_pos) * 0.5f;
  l.head_tip = l.head_pos + l.head_dir * s.head;
  l.head_rx = s.head * 0.32f;
  l.head_ry = s.head * 0.34f;
  l.neck_r0 = l.depth * 0.34f;
  l.neck_r1 = std::min(l.head_ry * 0.85f, l.neck_r0);

  l.leg_r = s.leg * S;
  const float lx = l.width * 0.62f;
  const float zc = l.z_front - 0.22f * l.torso, zp = l.z_rear + 0.22f * l.torso;
  const float fy = l.chest_y, hy = l.hip_y;
  l.fore[0] = {-lx, fy, zc};
  l.fore[1] = {-lx, fy * 0.55f, zc - 0.02f * fy};
  l.fore[2] = {-lx, fy * 0.18f, zc + 0.01f * fy};
  l.fore[3] = {-lx, 0.0f, zc + 0.03f * fy};
  l.hind[0] = {-lx, hy, zp};
  l.hind[1] = {-lx, hy * 0.62f, zp + 0.12f * hy};
  l.hind[2] = {-lx, hy * 0.28f, zp - 0.1f * hy};
  l.hind[3] = {-lx, 0.0f, zp - 0.05f * hy};
  if (s.plan == "rabbit") {
    // Long hind feet flat on the ground: the hare's crouch.
    l.hind[1] = {-lx, hy * 0.55f, zp + 0.25f * hy};
    l.hind[2] = {-lx, hy * 0.12f, zp - 0.15f * hy};
    l.hind[3] = {-lx, 0.0f, zp + 0.35f * hy};
  }
  l.fore_length = fy;
  l.hind_length = hy;

  const float droop_tail = s.plan == "cat" ? 0.85f : s.plan == "dog" ? 0.6f : 0.9f;
  const Vec3 base{0, l.hip_y + l.depth * 0.25f, l.z_rear + 0.02f * l.torso};
  const Vec3 dir = Vec3{0, -droop_tail, -std::sqrt(1 - droop_tail * droop_tail)}.normalized();
  const float t = std::max(s.tail, 0.02f);
  for (int i = 0; i < 4; ++i) {
    Vec3 p = base + dir * (t * static_cast<float>(i) / 3.0f);
    // A cat's tail swings out behind and curls up at its end.
    if (s.plan == "cat") p += Vec3{0, 0, -0.25f * t * static_cast<float>(i * i) / 9.0f};
    if (p.y < 0.03f * S) p.y = 0.03f * S;
    l.tail[i] = p;
  }
  l.tail_r = hs::clamp(s.tail * 0.07f, 0.008f, 0.07f) * (s.has("bushy_tail") ? 2.2f : 1.0f);
  return l;
}

}  // namespace modelgen
