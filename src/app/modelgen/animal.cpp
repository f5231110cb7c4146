/*
 * Assembles one species into a binary glTF model: skeleton, skin, coat texture, three body meshes
 * and animation clips. The layout computed from the row feeds every step, and the coat painter and
 * the body builder receive the same side projection so that the picture and the mesh agree. The
 * bones have to be the first nodes added, because the skin, the mesh weights and the clips refer
 * to them by index.
 */
#include "app/modelgen/animal.h"

#include "app/modelgen/animal_body.h"
#include "app/modelgen/coat.h"
#include "app/modelgen/gaits.h"

namespace modelgen {
namespace {

constexpr int kCoatSize = 256;

// Body bones, parents and bind positions; bone i becomes node i and joint i.
void add_skeleton(GltfBuilder& gltf, const Layout& l, const FeatureBones& features) {
  // The pelvis and chest sit 22% of the torso's length in from its ends; with a torso of 1 from z
  // -0.5 to 0.5 they lie at -0.28 and 0.28. add_torso in the body builder relies on the same
  // shares.
  const Vec3 pelvis{0, l.hip_y, l.z_rear + 0.22f * l.torso};
  const Vec3 chest{0, l.chest_y, l.z_front - 0.22f * l.torso};
  const Vec3 spine = (pelvis + chest) * 0.5f;
  struct B {
    int parent;
    Vec3 at;
  };
  const auto mirror = [](Vec3 p) { return Vec3{-p.x, p.y, p.z}; };
  const Vec3 ear_l = l.head_pos + Vec3{-l.head_rx * 0.6f, l.head_ry * 0.75f, 0};
  // Rows follow the order of BoneId, and each parent stands before its children because the loop
  // below looks up the parent's position as it goes.
  const B bones[kBodyBones] = {
      {-1, {}},
      {kRoot, pelvis},
      {kPelvis, spine},
      {kSpine, chest},
      {kChest, l.neck_base},
      {kNeck1, l.neck_mid},
      {kNeck2, l.head_pos},
      {kChest, l.fore[0]},
      {kUpperArmL, l.fore[1]},
      {kForearmL, l.fore[2]},
      {kChest, mirror(l.fore[0])},
      {kUpperArmR, mirror(l.fore[1])},
      {kForearmR, mirror(l.fore[2])},
      {kPelvis, l.hind[0]},
      {kThighL, l.hind[1]},
      {kShinL, l.hind[2]},
      {kPelvis, mirror(l.hind[0])},
      {kThighR, mirror(l.hind[1])},
      {kShinR, mirror(l.hind[2])},
      {kPelvis, l.tail[0]},
      {kTail1, l.tail[1]},
      {kTail2, l.tail[2]},
      {kHead, ear_l},
      {kHead, mirror(ear_l)},
  };
  std::vector<Vec3> world;
  for (int i = 0; i < kBodyBones; ++i) {
    const B& b = bones[i];
    const Vec3 parent_at = b.parent >= 0 ? world[static_cast<std::size_t>(b.parent)] : Vec3{};
    world.push_back(b.at);
    // Node positions are relative to the parent. The bind pose has no rotations, so subtracting
    // the parent's position is enough: a child at y 0.8 under a parent at 0.6 is stored as 0.2.
    gltf.add_node({bone_name(i), b.parent, b.at - parent_at, {}, -1, -1});
  }
  for (std::size_t i = 0; i < features.names.size(); ++i) {
    const int parent = features.parents[i];
    // Parent indices from kBodyBones up mean feature bones, as in a trunk where each bone hangs on
    // the one before; the rest are body bones.
    const Vec3 parent_at = parent < kBodyBones
                               ? world[static_cast<std::size_t>(parent)]
                               : features.positions[static_cast<std::size_t>(parent - kBodyBones)];
    gltf.add_node({features.names[i], parent, features.positions[i] - parent_at, {}, -1, -1});
  }
}

}  // namespace

AnimalModel build_animal(const SpeciesRow& s) {
  AnimalModel out;
  const Layout l = lay_out(s);
  const FeatureBones features = feature_bones(s, l);
  const SideProjection projection = projection_for(l, s);
  GltfBuilder gltf;
  add_skeleton(gltf, l, features);
  // Counted before the mesh nodes are added, so the skin's joints and the clips cover bones alone.
  const int bones = gltf.node_count();
  std::vector<int> joints;
  for (int i = 0; i < bones; ++i) joints.push_back(i);
  const int skin = gltf.add_skin(joints);
  const int texture = gltf.add_png_image(hs::encode_png(paint_coat(s, l, projection, kCoatSize)));
  const int material = gltf.add_material(s.name + "_coat", {1, 1, 1, 1}, texture);
  for (int lod = 0; lod < 3; ++lod) {
    const MeshData mesh = build_body(s, l, features, lod, projection);
    out.triangles[lod] = static_cast<int>(mesh.triangle_count());
    const std::string name = "Body_LOD" + std::to_string(lod);
    const int m = gltf.add_mesh(name, mesh, material, true);
    // The mesh node has no parent, since the joints of its skin place the vertices.
    gltf.add_node({name, -1, {}, {}, m, skin});
  }
  add_animal_clips(gltf, s, l, bones);
  gltf.set_extras({{"kind", "animal"},
                   {"species", s.name},
                   {"shoulder_height", s.shoulder},
                   {"length", s.length}});
  out.glb = gltf.glb();
  return out;
}

}  // namespace modelgen
