/*
 * Each clip is built from a function that gives the whole animal's pose at a time in seconds. The
 * sampler calls it at evenly spaced moments and turns the poses into rotation channels for the
 * bones and translation channels for the root and the pelvis, which go to the glTF builder. The
 * gaits share one pose function driven by a small table of numbers, while the other clips set
 * their bones by hand. The skeleton must already be in the builder, because the pelvis's bind
 * position is read back from its node.
 */
#include "app/modelgen/gaits.h"

#include <cmath>
#include <functional>

namespace modelgen {
namespace {

struct Pose {
  // Indexed by bone, which is also the node index; each turn replaces the node's own rotation, so
  // identity means the bind pose.
  std::vector<Quat> rotation;
  Vec3 root;    // offset of the whole animal (a lunge, the fall)
  Vec3 pelvis;  // offset of the body over the legs (the bob of a stride)
};

Quat pitch(float degrees) {  // positive turns the nose down and swings a leg back
  return Quat::angle_axis(degrees, {1, 0, 0});
}
Quat yaw(float degrees) {
  return Quat::angle_axis(degrees, {0, 1, 0});
}
Quat roll(float degrees) {
  return Quat::angle_axis(degrees, {0, 0, 1});
}

float wave(float t) {
  return std::sin(2 * hs::kPi * t);
}
float bump(float t) {  // 0 at both ends, 1 in the middle
  return std::sin(hs::kPi * hs::clamp01(t));
}
// Smoothstep: flat at both ends, and clamped, so a time before the start gives 0 and one past the
// end gives 1. The clips below lean on that to delay a movement or hold it.
float ease(float t) {
  t = hs::clamp01(t);
  return t * t * (3 - 2 * t);
}

struct Gait {
  // Offset of each leg within the cycle, as a share of it; a leg whose phase is 0 starts its
  // stance when the clip starts.
  float phase[4];  // left fore, right fore, left hind, right hind
  float duty;      // share of the cycle each foot is on the ground
  float swing;     // degrees the leg sweeps either way
  float flex;      // degrees the lower leg folds while it swings
  float bob;       // body rise, share of the shoulder height
  float spine;     // degrees the back flexes (gallop, bound)
  int bobs;        // body bobs per cycle
};

// With a duty of 0.68 the walk has 4 x 0.68 = 2.72 feet on the ground on average. The trot's equal
// phases pair diagonal legs, and the pace's pair the legs of one side.
const Gait kWalk{{0.25f, 0.75f, 0.0f, 0.5f}, 0.68f, 17, 38, 0.012f, 0, 2};
const Gait kTrot{{0.0f, 0.5f, 0.5f, 0.0f}, 0.45f, 23, 55, 0.025f, 0, 2};
const Gait kPace{{0.0f, 0.5f, 0.0f, 0.5f}, 0.45f, 24, 50, 0.02f, 0, 2};
const Gait kGallop{{0.55f, 0.45f, 0.0f, 0.1f}, 0.34f, 36, 75, 0.045f, 9, 1};
const Gait kBound{{0.5f, 0.6f, 0.0f, 0.04f}, 0.3f, 42, 80, 0.06f, 14, 1};
const Gait kAmble{{0.25f, 0.75f, 0.0f, 0.5f}, 0.55f, 21, 42, 0.015f, 0, 2};

// Any name not listed here runs at a gallop. The callers compare the returned reference by
// address, so it has to stay a reference to the constant and not become a copy.
const Gait& run_gait(const std::string& name) {
  if (name == "bound") return kBound;
  if (name == "amble") return kAmble;
  if (name == "pace") return kPace;
  return kGallop;
}

// The first of three consecutive bones in each leg, in the order of Gait::phase; pose_leg reaches
// the other two by adding 1 and 2, so the bone numbering must keep each leg together.
constexpr int kLegTop[4] = {kUpperArmL, kUpperArmR, kThighL, kThighR};

// One leg at `p` (0..1) of its cycle: the upper bone sweeps forward and back, the lower
// folds while the foot is in the air.
void pose_leg(Pose& pose, int leg, float p, const Gait& g) {
  float forward, fold = 0;
  // Stance: the angle falls evenly from +swing to -swing, so the foot passes under the body at a
  // near steady rate. In a walk p = 0.34 is half of the 0.68 duty, and the leg is upright at 0
  // degrees.
  if (p < g.duty) {
    forward = g.swing * (1 - 2 * p / g.duty);
  } else {
    // Swing: q runs 0 to 1 over the rest of the cycle and brings the leg from -swing back to
    // +swing. Both ends meet the stance, and the fold is 0 there, so nothing jumps at lift-off or
    // touchdown.
    const float q = (p - g.duty) / (1 - g.duty);
    forward = g.swing * (-1 + 2 * ease(q));
    fold = g.flex * bump(q);
  }
  const int top = kLegTop[leg];
  const bool fore = leg < 2;
  // The minus turns a forward angle into a pitch, since positive pitch swings a leg back. Fore and
  // hind legs take the fold with opposite signs in their upper two bones.
  pose.rotation[static_cast<std::size_t>(top)] =
      pitch(-forward + (fore ? fold * 0.15f : -fold * 0.2f));
  pose.rotation[static_cast<std::size_t>(top + 1)] = pitch(fore ? fold : -fold * 0.6f);
  pose.rotation[static_cast<std::size_t>(top + 2)] = pitch(fore ? fold * 0.4f : fold * 0.9f);
}

Pose rest(int bones) {
  Pose p;
  p.rotation.assign(static_cast<std::size_t>(bones), Quat{});
  return p;
}

using PoseAt = std::function<Pose(float seconds)>;

// Samples the pose over the clip and writes a channel per bone, plus the two offsets.
void emit(GltfBuilder& gltf, const std::string& name, float length, int keys, int bones,
          const Vec3& pelvis_bind, const PoseAt& pose_at, const Json& extras) {
  std::vector<float> times;
  std::vector<Pose> poses;
  // Both ends are sampled, giving keys + 1 poses; a looping clip therefore needs the same pose at
  // 0 and at `length`. `keys` must be above zero because it divides.
  for (int k = 0; k <= keys; ++k) {
    const float t = length * static_cast<float>(k) / static_cast<float>(keys);
    times.push_back(t);
    poses.push_back(pose_at(t));
  }
  std::vector<Channel> channels;
  Channel root{kRoot, false, times, {}, {}};
  Channel pelvis{kPelvis, false, times, {}, {}};
  for (const Pose& p : poses) {
    // A translation channel replaces the node's translation instead of adding to it. That is why
    // the pelvis adds its bind position; without it the body would drop to the root. The root's
    // offset is written as it stands.
    root.translations.push_back(p.root);
    pelvis.translations.push_back(pelvis_bind + p.pelvis);
  }
  channels.push_back(root);
  channels.push_back(pelvis);
  // Bones that a pose leaves alone get identity keys too, so a clip states the rotation of the
  // whole skeleton.
  for (int b = 0; b < bones; ++b) {
    Channel c{b, true, times, {}, {}};
    for (const Pose& p : poses)
      c.rotations.push_back(p.rotation[static_cast<std::size_t>(b)].normalized());
    channels.push_back(c);
  }
  gltf.add_animation(name, channels, extras);
}

// Metres per second the animal covers with this gait: a stance sweeps the foot through
// 2·leg·sin(swing) while the foot is down for duty × period.
float gait_speed(const Layout& l, const Gait& g, float period) {
  // The mean leg length stands for all four legs. With a 1 m leg, the walk's 17 degrees and a
  // period of 1 s this gives 2 x 0.292 / 0.68, about 0.86 m/s.
  const float leg = (l.fore_length + l.hind_length) * 0.5f;
  return 2 * leg * std::sin(g.swing * hs::kDeg2Rad) / (g.duty * period);
}

void add_gait(GltfBuilder& gltf, const std::string& name, const SpeciesRow& s, const Layout& l,
              int bones, const Gait& g, float period) {
  const Vec3 pelvis_bind = gltf.node(kPelvis).translation;
  const float S = s.shoulder;
  emit(gltf, name, period, 16, bones, pelvis_bind,
       [&](float t) {
         Pose pose = rest(bones);
         const float c = t / period;
         for (int leg = 0; leg < 4; ++leg) {
           // Taking off the whole part wraps the phase into 0..1. The walk's right fore leg at
           // half a cycle is at 0.5 + 0.75 = 1.25, so 0.25, and at c = 1 each leg is back where it
           // was at c = 0, which closes the loop.
           float p = c + g.phase[leg];
           pose_leg(pose, leg, p - std::floor(p), g);
         }
         // The body is lowest at c = 0 and moves bob x shoulder height either way: a walk at a 1 m
         // shoulder rises and falls by 12 mm, twice per cycle.
         pose.pelvis = {0, g.bob * S * -std::cos(2 * hs::kPi * c * static_cast<float>(g.bobs)), 0};
         // Zero for gaits without spine flex, which leaves only the nod and the tail's sway. In a
         // gallop it peaks at 9 degrees: the pelvis turns +5.4, the spine -4.5 and the chest -3.6,
         // so the back bends instead of the whole body tipping.
         const float flex = g.spine * wave(c);
         pose.rotation[kPelvis] = pitch(flex * 0.6f);
         pose.rotation[kSpine] = pitch(-flex * 0.5f);
         pose.rotation[kChest] = pitch(-flex * 0.4f);
         pose.rotation[kNeck1] = pitch(3.0f * wave(c * static_cast<float>(g.bobs)) + flex * 0.5f);
         pose.rotation[kTail1] = yaw(8.0f * wave(c)) * pitch(-g.spine * 0.8f);
         pose.rotation[kTail2] = yaw(6.0f * wave(c - 0.15f));
         return pose;
       },
       {{"speed", std::round(gait_speed(l, g, period) * 1000) / 1000}});
}

float graze_drop(const SpeciesRow& s) {
  if (s.plan == "hoofed" || s.plan == "giraffe") return 1.0f;
  if (s.plan == "elephant" || s.plan == "ape") return 0.3f;
  return 0.6f;
}

}  // namespace

void add_animal_clips(GltfBuilder& gltf, const SpeciesRow& s, const Layout& l, int bones) {
  const Vec3 pelvis_bind = gltf.node(kPelvis).translation;
  const float S = s.shoulder;
  // Strides per second, so it must not be zero. A value of 0.8 gives a 1.25 s walk cycle, and the
  // trot and run shorten that same period.
  const float walk_period = 1.0f / s.strides;

  emit(gltf, "idle", 4.0f, 16, bones, pelvis_bind,
       [&](float t) {
         Pose p = rest(bones);
         const float c = t / 4.0f;
         p.rotation[kChest] = pitch(1.0f * wave(c * 2));
         p.rotation[kNeck2] = yaw(12.0f * wave(c));
         p.rotation[kHead] = pitch(4.0f * wave(c * 2 + 0.2f));
         p.rotation[kTail1] = yaw(10.0f * wave(c * 2));
         // The clamp in bump gives each ear one flick: the left from 1 to 2 s, the right from 2.5
         // to 3.5 s.
         p.rotation[kEarL] = roll(-8.0f * bump(c * 4 - 1));
         p.rotation[kEarR] = roll(8.0f * bump(c * 4 - 2.5f));
         return p;
       },
       {{"speed", 0.0}});

  const float drop = graze_drop(s);
  emit(gltf, "graze", 4.0f, 16, bones, pelvis_bind,
       [&](float t) {
         Pose p = rest(bones);
         const float c = t / 4.0f;
         // The head goes down over the first 0.6 s, stays down, and comes up over the last 0.6 s,
         // so the clip starts and ends upright.
         const float down = ease(c / 0.15f) * (1 - ease((c - 0.85f) / 0.15f));
         p.rotation[kNeck1] = pitch((50.0f + s.rise * 0.6f) * drop * down);
         p.rotation[kNeck2] = pitch(22.0f * drop * down);
         p.rotation[kHead] = pitch((15.0f + 5.0f * wave(c * 8)) * drop * down);
         p.rotation[kChest] = pitch(6.0f * drop * down);
         p.rotation[kUpperArmL] = pitch(-6.0f * drop * down);
         p.rotation[kUpperArmR] = pitch(-6.0f * drop * down);
         p.rotation[kTail1] = yaw(12.0f * wave(c * 3));
         return p;
       },
       {{"speed", 0.0}});

  add_gait(gltf, "walk", s, l, bones, s.gait == "amble" ? kAmble : kWalk, walk_period);
  add_gait(gltf, "trot", s, l, bones, s.gait == "pace" ? kPace : kTrot, walk_period / 1.45f);
  const Gait& run = run_gait(s.gait);
  // The amble quickens less than the other runs: a 1.25 s walk cycle becomes 0.78 s, against 0.6 s
  // at the factor of 2.1.
  add_gait(gltf, "run", s, l, bones, run, walk_period / (&run == &kAmble ? 1.6f : 2.1f));

  // The lunge scales with the torso but stays within 0.1 to 1.2: a torso of 1.5 gives 0.45, and
  // beyond 4 it grows no more.
  const float reach = hs::clamp(l.torso * 0.3f, 0.1f, 1.2f);
  emit(gltf, "attack", 0.8f, 16, bones, pelvis_bind,
       [&](float t) {
         Pose p = rest(bones);
         const float k = bump(t / 0.8f);
         p.root = {0, 0, reach * k};
         p.rotation[kPelvis] = pitch(-10.0f * k);
         p.rotation[kChest] = pitch(-8.0f * k);
         p.rotation[kNeck1] = pitch(18.0f * k);
         p.rotation[kHead] = pitch(-20.0f * k);
         p.rotation[kUpperArmL] = pitch(-45.0f * k);
         p.rotation[kUpperArmR] = pitch(-40.0f * k);
         p.rotation[kForearmL] = pitch(50.0f * k);
         p.rotation[kForearmR] = pitch(45.0f * k);
         p.rotation[kThighL] = pitch(12.0f * k);
         p.rotation[kThighR] = pitch(12.0f * k);
         return p;
       },
       {{"speed", 0.0}});
  emit(gltf, "run_attack", 0.7f, 14, bones, pelvis_bind,
       [&](float t) {
         Pose p = rest(bones);
         const float k = bump(t / 0.7f);
         // The leap rises and lands with bump, but the forward part uses ease, so unlike the
         // standing attack this clip ends 2 x reach ahead of its start.
         p.root = {0, 0.2f * S * k, reach * 2.0f * ease(t / 0.7f)};
         p.rotation[kPelvis] = pitch(-12.0f * k);
         p.rotation[kNeck1] = pitch(10.0f * k);
         for (int leg : {kUpperArmL, kUpperArmR})
           p.rotation[static_cast<std::size_t>(leg)] = pitch(-55.0f * k);
         for (int leg : {kThighL, kThighR})
           p.rotation[static_cast<std::size_t>(leg)] = pitch(40.0f * k);
         return p;
       },
       {{"speed", 0.0}});
  emit(gltf, "hit", 0.5f, 10, bones, pelvis_bind,
       [&](float t) {
         Pose p = rest(bones);
         // The second factor fades the jolt from full to 0.7 over the clip, which moves its peak a
         // little before the middle; bump still brings it to 0 at the end.
         const float k = bump(t / 0.5f) * (1 - t / 0.5f * 0.3f);
         p.rotation[kSpine] = roll(8.0f * k);
         p.rotation[kNeck1] = yaw(18.0f * k) * pitch(-10.0f * k);
         p.rotation[kHead] = pitch(-14.0f * k);
         p.rotation[kThighL] = pitch(-10.0f * k);
         return p;
       },
       {{"speed", 0.0}});

  // Deaths: the legs give way, then the animal rolls onto a side (or sinks where it
  // stood) and stays there.
  const float body_y = (l.hip_y + l.chest_y) * 0.5f;
  for (int kind = 0; kind < 3; ++kind) {
    const float side = kind == 0 ? 1.0f : -1.0f;
    const char* name = kind == 0 ? "death" : kind == 1 ? "death_right" : "death_drop";
    emit(gltf, name, 1.4f, 14, bones, pelvis_bind,
         [&, side, kind](float t) {
           Pose p = rest(bones);
           // The legs give way by 0.45 s, and the fall runs from 0.3 to 1.1 s, overlapping them.
           // The last 0.3 s hold the final pose.
           const float buckle = ease(t / 0.45f);
           const float fall = ease((t - 0.3f) / 0.8f);
           if (kind == 2) {
             // Lowers the body's centre to 0.45 x depth above the ground: with body_y 0.8 and
             // depth 0.5 the root drops 0.575 and the centre ends at 0.225.
             p.root = {0, -(body_y - l.depth * 0.45f) * buckle, 0};
             for (int leg : {kUpperArmL, kUpperArmR})
               p.rotation[static_cast<std::size_t>(leg)] = pitch(-70.0f * buckle);
             for (int leg : {kForearmL, kForearmR})
               p.rotation[static_cast<std::size_t>(leg)] = pitch(150.0f * buckle);
             for (int leg : {kThighL, kThighR})
               p.rotation[static_cast<std::size_t>(leg)] = pitch(-60.0f * buckle);
             for (int leg : {kShinL, kShinR})
               p.rotation[static_cast<std::size_t>(leg)] = pitch(-120.0f * buckle);
             p.rotation[kNeck1] = pitch(35.0f * fall);
             p.rotation[kHead] = pitch(25.0f * fall);
             return p;
           }
           // Rolling about the feet would swing the body sideways; the offset keeps it
           // over the spot it stood on and rests its flank on the ground.
           const float angle = 90.0f * side * fall;
           const Quat r = roll(angle);
           const Vec3 centre{0, body_y, 0};
           const Vec3 goal{0, l.width * 0.95f, 0};
           const Vec3 sink{0, -body_y * 0.25f * buckle, 0};
           // The turn about the root carries the centre to r * centre, and the difference brings
           // it back to the goal. With body_y 0.8 and width 0.4 the full roll needs 0.8 sideways
           // and 0.38 up. Blending by `fall` starts from the sinking body, so the root does not
           // jump when the roll begins.
           p.root = hs::lerp(sink, goal - r * centre, fall);
           p.rotation[kRoot] = r;
           p.rotation[kUpperArmL] = pitch(-25.0f * buckle);
           p.rotation[kUpperArmR] = pitch(-35.0f * buckle);
           p.rotation[kForearmL] = pitch(40.0f * buckle);
           p.rotation[kForearmR] = pitch(55.0f * buckle);
           p.rotation[kThighL] = pitch(25.0f * buckle);
           p.rotation[kThighR] = pitch(15.0f * buckle);
           p.rotation[kNeck1] = yaw(-30.0f * side * fall) * pitch(15.0f * fall);
           p.rotation[kHead] = pitch(10.0f * fall);
           p.rotation[kTail1] = pitch(20.0f * fall);
           return p;
         },
         {{"speed", 0.0}});
  }
}

}  // namespace modelgen
