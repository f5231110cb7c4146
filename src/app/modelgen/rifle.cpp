/*
 * Assembles a rifle from its table row and animates it. The layout computed first gives the places
 * that meshes, nodes and clips share, so a hand's path and the part it holds agree. Fixed parts
 * are merged into one body mesh, and moving parts and arms hang from it as child nodes. The clips
 * come last, because their keys need the node indices and resting places. Along the rifle +z
 * points to the muzzle, and y is up.
 */
#include "app/modelgen/rifle.h"

#include "app/modelgen/gltf_builder.h"
#include "app/modelgen/rifle_grain.h"
#include "app/modelgen/rifle_parts.h"

namespace modelgen {
namespace {

// The turn of `degrees` about `axis` that moves `probe` towards `towards`, so the clips
// need not depend on which way the engine counts angles.
Quat turn(float degrees, Vec3 axis, Vec3 probe, Vec3 towards) {
  // The sign is found by trial: turn the probe and see whether its shift points along towards. For
  // the trigger, a probe pointing down must swing to -z; if +14 degrees takes it to +z the dot
  // product is negative and -14 is used.
  const Quat q = Quat::angle_axis(degrees, axis);
  return hs::dot(q * probe - probe, towards) >= 0 ? q : Quat::angle_axis(-degrees, axis);
}

// Keys of a node's translation, given as offsets from where it rests (glTF keys the
// translation itself, so the node's own place is added).
Channel moves(const GltfBuilder& gltf, int node, std::vector<float> times,
              const std::vector<Vec3>& offsets) {
  // The node must already be in the builder, since its resting place is read here. For the
  // magazine, resting at (0, magazine_top, magazine_z), a zero offset gives that same point as the
  // key. Times and offsets pair up by index, so they need equal lengths.
  Channel c;
  c.node = node;
  c.rotation = false;
  c.times = std::move(times);
  for (const Vec3& o : offsets) c.translations.push_back(gltf.node(node).translation + o);
  return c;
}

// Unlike moves, this adds no resting pose: the keys are the node's own rotations, and add_part
// gives its nodes no turn to begin with.
Channel turns(int node, std::vector<float> times, std::vector<Quat> at) {
  Channel c;
  c.node = node;
  c.rotation = true;
  c.times = std::move(times);
  c.rotations = std::move(at);
  return c;
}

// Indices into the builder's nodes; -1 marks a part this rifle does not have, as with lever and
// hammer outside a lever action.
struct Nodes {
  int body = -1, bolt = -1, trigger = -1, magazine = -1, lever = -1, hammer = -1, right = -1,
      left = -1;
};

int add_part(GltfBuilder& gltf, const std::string& name, int parent, Vec3 at, const MeshData& mesh,
             int material, int& triangles) {
  // An empty mesh still yields a node, with mesh -1, so clips can address the part.
  const int m = mesh.vertex_count() > 0 ? gltf.add_mesh(name, mesh, material, false) : -1;
  triangles += static_cast<int>(mesh.triangle_count());
  return gltf.add_node({name, parent, at, {}, m, -1});
}

void add_idle_and_shoot(GltfBuilder& gltf, const Nodes& n, const RifleLayout& l) {
  gltf.add_animation("Idle", {moves(gltf, n.body, {0, 0.5f, 1}, {{}, {0, 0.0015f, 0}, {}})});
  // The kick: back into the shoulder and the muzzle up, then settling; the trigger pulled.
  const Quat rise = turn(5, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
  const Quat rise_small = turn(1, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
  const Quat pulled = turn(14, {1, 0, 0}, {0, -1, 0}, {0, 0, -1});
  std::vector<Channel> shoot = {
      moves(gltf, n.body, {0, 0.08f, 0.45f, 1},
            {{}, {0, 0.004f, -0.035f}, {0, 0.001f, -0.008f}, {}}),
      turns(n.body, {0, 0.08f, 0.45f, 1}, {{}, rise, rise_small, {}}),
      turns(n.trigger, {0, 0.04f, 0.4f, 0.6f, 1}, {{}, pulled, pulled, {}, {}}),
  };
  if (n.hammer >= 0) {
    const Quat fallen = turn(35, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    // The hammer stays down at the end of this clip; the lever action's Bolt clip starts from the
    // same 35 degrees and cocks it.
    shoot.push_back(turns(n.hammer, {0, 0.03f, 1}, {{}, fallen, fallen}));
  }
  (void)l;
  gltf.add_animation("Shoot", shoot);
}

// The bolt turned up and pulled back (the case flies out while it is back) and run home;
// the right hand leaves the grip to work it.
void add_bolt_clip(GltfBuilder& gltf, const Nodes& n, const RifleRow& r, const RifleLayout& l) {
  const Vec3 hand = (l.grip_top + l.grip_bottom) * 0.5f + Vec3{0.012f, 0, 0};
  const Vec3 back{0, 0, -l.bolt_travel};
  if (r.action == "semi") {
    gltf.add_animation("Bolt", {moves(gltf, n.bolt, {0, 0.25f, 0.5f, 1}, {{}, back, {}, {}})});
    return;
  }
  if (r.action == "lever") {
    const Vec3 loop = l.lever_pivot + Vec3{0, -0.035f, -0.16f};
    const Quat open = turn(48, {1, 0, 0}, loop - l.lever_pivot, {0, -1, 0});
    const Quat cocked{};
    const Quat fallen = turn(35, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    // The hand follows the loop by translation alone, so this is how far the loop's point travels
    // as the lever opens. With 48 degrees it comes to about 0.107 down and 0.079 forward.
    const Vec3 reach = (l.lever_pivot + open * (loop - l.lever_pivot)) - loop;
    const std::vector<float> t = {0, 0.3f, 0.55f, 0.85f, 1};
    gltf.add_animation("Bolt", {turns(n.lever, t, {{}, open, open, {}, {}}),
                                moves(gltf, n.bolt, t, {{}, back, back, {}, {}}),
                                turns(n.hammer, t, {fallen, cocked, cocked, cocked, cocked}),
                                moves(gltf, n.right, t, {{}, reach, reach, {}, {}})});
    return;
  }
  const Quat up = turn(60, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  const std::vector<float> t = {0, 0.1f, 0.2f, 0.4f, 0.5f, 0.7f, 0.8f, 1};
  // Read with bolt_pull, index by index: the handle is fully up at 0.2 before the pull starts, and
  // the bolt is home at 0.7 before the handle turns down.
  const std::vector<Quat> bolt_turn = {{}, {}, up, up, up, up, {}, {}};
  const std::vector<Vec3> bolt_pull = {{}, {}, {}, back, back, {}, {}, {}};
  std::vector<Vec3> hand_at;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Turn first, then shift, as the bolt's node does; its origin lies on the bore axis, so the
    // knob swings about the bore. Subtracting the grip's middle makes an offset for the hand,
    // which is zero at both ends to leave it on the grip.
    const Vec3 knob = bolt_turn[i] * l.bolt_knob + bolt_pull[i];
    hand_at.push_back(i == 0 || i + 1 == t.size() ? Vec3{} : knob - hand);
  }
  gltf.add_animation("Bolt", {turns(n.bolt, t, bolt_turn), moves(gltf, n.bolt, t, bolt_pull),
                              moves(gltf, n.right, t, hand_at)});
}

// The magazine dropped out of sight and a full one pushed home, the left hand carrying it.
void add_reload_clip(GltfBuilder& gltf, const Nodes& n, const RifleLayout& l) {
  const Vec3 out{0, -0.45f, 0.05f};
  const Vec3 palm{-0.004f, l.forend_bottom - 0.011f, l.hand_z};
  const Vec3 under{0, l.magazine_top - l.magazine_depth - 0.012f, l.magazine_z};
  const Vec3 reach = under - palm;
  // Home by 0.76: the rifle is ready again at four fifths of the clip.
  const std::vector<float> t = {0, 0.12f, 0.24f, 0.38f, 0.52f, 0.76f, 1};
  // The hand reaches the magazine at 0.24, while it is still seated. From there to 0.76 both
  // tracks change by the same out, so the hand stays on it; changing one list or the shared times
  // means changing the other.
  gltf.add_animation(
      "Reload", {moves(gltf, n.magazine, t, {{}, {}, {}, out, out, {}, {}}),
                 moves(gltf, n.left, t, {{}, {}, reach, reach + out, reach + out, reach, {}})});
}

}  // namespace

RifleModel build_rifle(const RifleRow& r) {
  RifleModel out;
  out.file = "rifle" + std::to_string(r.number);
  const RifleLayout l = lay_out_rifle(r);
  GltfBuilder gltf;
  const int grain = gltf.add_png_image(hs::encode_png(paint_grain(128)));
  const int material = gltf.add_material("rifle", {1, 1, 1, 1}, grain);
  MeshData body;
  add_stock(body, r, l);
  add_receiver(body, r, l);
  add_barrel(body, r, l);
  add_scope(body, r, l);
  add_fittings(body, r, l);
  Nodes n;
  // The body goes in first because the other nodes name it as their parent.
  n.body = add_part(gltf, "Body", -1, {}, body, material, out.triangles);
  n.bolt = add_part(gltf, "Bolt", n.body, {}, bolt_mesh(r, l), material, out.triangles);
  n.trigger =
      add_part(gltf, "Trigger", n.body, l.trigger_pivot, trigger_mesh(r), material, out.triangles);
  n.magazine = add_part(gltf, "Magazine", n.body, {0, l.magazine_top, l.magazine_z},
                        magazine_mesh(r, l), material, out.triangles);
  // The lever branch of add_bolt_clip uses both these nodes unchecked, so this condition must
  // match the one there.
  if (r.action == "lever") {
    n.lever =
        add_part(gltf, "Lever", n.body, l.lever_pivot, lever_mesh(r), material, out.triangles);
    n.hammer =
        add_part(gltf, "Hammer", n.body, l.hammer_pivot, hammer_mesh(r), material, out.triangles);
  }
  n.right = add_part(gltf, "ArmRight", n.body, {}, right_arm_mesh(l), material, out.triangles);
  n.left = add_part(gltf, "ArmLeft", n.body, {}, left_arm_mesh(l), material, out.triangles);
  gltf.add_node({"ShellSpawn", n.body, {0.03f, 0.008f, 0.01f}, {}, -1, -1});
  // These must equal the sleeve lengths in add_barrel, so that the Muzzle point and the reported
  // length end at the device's front. A brake puts the point 0.075 beyond muzzle_z.
  const float device = r.muzzle == "brake" ? 0.075f : r.muzzle == "flash" ? 0.055f : 0.0f;
  gltf.add_node({"Muzzle", n.body, {0, 0, l.muzzle_z + device}, {}, -1, -1});
  add_idle_and_shoot(gltf, n, l);
  add_bolt_clip(gltf, n, r, l);
  add_reload_clip(gltf, n, l);
  gltf.set_extras({{"kind", "rifle"},
                   {"rifle", r.number},
                   {"name", r.name},
                   {"action", r.action},
                   {"length", l.muzzle_z + device - l.butt_z}});
  out.glb = gltf.glb();
  return out;
}

}  // namespace modelgen
