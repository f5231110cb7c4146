/*
 * Turns a loaded model into scene objects in three passes: order the nodes, create an object for
 * each with its local transform, then add renderers. Renderers wait for the last pass because a
 * skin may name joints anywhere in the node list. A renderer that has only a model name takes
 * another path: at start it looks the model up and draws its first mesh. Both paths read detail
 * levels from node names in the same way.
 */
#include "platform/render/model_instance.h"

#include <string>

namespace hs {
namespace {

// The level of a "<base>_LODn" name, or -1.
int lod_level(const std::string& name, std::string& base) {
  // The last "_LOD" counts, and only digits may follow: "Rock_LOD2" gives base "Rock" and level 2,
  // while "Rock_LOD" and "Rock_LODx" give -1 and leave base untouched.
  const auto at = name.rfind("_LOD");
  if (at == std::string::npos || at + 4 >= name.size()) return -1;
  for (std::size_t i = at + 4; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return -1;
  base = name.substr(0, at);
  return std::stoi(name.substr(at + 4));
}

std::vector<int> lower_levels(const ModelAsset& model, const std::string& base) {
  std::vector<int> lods;
  // Stops at the first gap, so with _LOD1 and _LOD3 present but no _LOD2, only level 1 is
  // returned. Position k in the result is therefore level k + 1.
  for (int want = 1; want < 8; ++want) {
    const int lower = model.find_node(base + "_LOD" + std::to_string(want));
    if (lower < 0 || model.nodes[static_cast<std::size_t>(lower)].mesh < 0) break;
    lods.push_back(model.nodes[static_cast<std::size_t>(lower)].mesh);
  }
  return lods;
}

}  // namespace

MeshChoice first_mesh(const ModelAsset& model) {
  for (const ModelNode& n : model.nodes) {
    if (n.mesh < 0) continue;
    std::string base;
    const int level = lod_level(n.name, base);
    if (level > 0) continue;
    return {n.mesh, level == 0 ? lower_levels(model, base) : std::vector<int>{}};
  }
  return {};
}

SceneObject* PlacedModel::node(const ModelAsset& model, std::string_view name) const {
  const int i = model.find_node(name);
  return i >= 0 && i < static_cast<int>(nodes.size()) ? nodes[static_cast<std::size_t>(i)]
                                                      : nullptr;
}

PlacedModel place_model(SceneObject& parent, const ModelRef& model) {
  PlacedModel placed;
  if (!model) return placed;
  Engine& engine = parent.engine();
  const std::size_t count = model->nodes.size();
  placed.nodes.assign(count, nullptr);
  // Parents before children, whatever the order of the file.
  std::vector<int> order;
  for (std::size_t i = 0; i < count; ++i)
    if (model->nodes[i].parent < 0) order.push_back(static_cast<int>(i));
  // The list grows while it is walked, hence the index instead of iterators. Each node's children
  // are appended after it, so the parent's object exists when a child asks for it below.
  for (std::size_t k = 0; k < order.size(); ++k)
    for (int c : model->nodes[static_cast<std::size_t>(order[k])].children) order.push_back(c);
  for (int i : order) {
    const ModelNode& n = model->nodes[static_cast<std::size_t>(i)];
    SceneObject* up = n.parent >= 0 ? placed.nodes[static_cast<std::size_t>(n.parent)] : &parent;
    SceneObject& o = engine.create_object(n.name, up);
    o.transform().set_local_position(n.translation);
    o.transform().set_local_rotation(n.rotation);
    o.transform().set_local_scale(n.scale);
    placed.nodes[static_cast<std::size_t>(i)] = &o;
  }
  // Mesh renderers, with the lower levels gathered onto level 0.
  for (std::size_t i = 0; i < count; ++i) {
    const ModelNode& n = model->nodes[i];
    if (n.mesh < 0) continue;
    std::string base;
    const int level = lod_level(n.name, base);
    if (level > 0) continue;
    MeshRenderer* r = nullptr;
    if (n.skin >= 0) {
      auto& skinned = placed.nodes[i]->add<SkinnedMeshRenderer>();
      skinned.skin = n.skin;
      // Bones keep the skin's joint order, since joint_matrices pairs bones[j] with
      // inverse_bind[j].
      for (int j : model->skins[static_cast<std::size_t>(n.skin)].joints)
        skinned.bones.emplace_back(placed.nodes[static_cast<std::size_t>(j)]);
      r = &skinned;
    } else {
      r = &placed.nodes[i]->add<MeshRenderer>();
    }
    r->mesh = PrimitiveMesh::named;
    r->mesh_name = model->name;
    r->model = model;
    r->model_mesh = n.mesh;
    if (level == 0) r->lod_meshes = lower_levels(*model, base);
  }
  return placed;
}

void MeshRenderer::on_start() {
  // "terrain" is the ground's own surface, not a file.
  if (mesh == PrimitiveMesh::named && !draws_model() && mesh_name != "terrain") {
    // If the lookup fails, the renderer's fields stay as they were.
    if (ModelRef found = find_model(mesh_name)) {
      model = found;
      const MeshChoice choice = first_mesh(*found);
      model_mesh = choice.mesh;
      lod_meshes = choice.lods;
    }
  }
}

bool SkinnedMeshRenderer::joint_matrices(std::vector<Mat4>& out) const {
  out.clear();
  if (!skinned() || skin >= static_cast<int>(model->skins.size())) return false;
  const ModelSkin& s = model->skins[static_cast<std::size_t>(skin)];
  out.reserve(bones.size());
  for (std::size_t j = 0; j < bones.size() && j < s.inverse_bind.size(); ++j) {
    const SceneObject* bone = bones[j].get();
    // The inverse bind matrix takes a bind-pose vertex into the bone's space, and the bone's
    // current transform takes it to the world. A missing bone still fills its slot, so later joint
    // indices stay aligned.
    out.push_back(bone ? bone->transform().local_to_world() * s.inverse_bind[j] : Mat4::identity());
  }
  return true;
}

}  // namespace hs
