#pragma once
// Places a loaded model in a scene: one object per node of the file, named as in the file,
// with mesh renderers on the mesh nodes and skinned renderers bound to the joint objects.
// Hit colliders and attachments are children of those objects, so they follow the bones.
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/model_asset.h"
#include "platform/render/render.h"

namespace hs {

struct PlacedModel {
  std::vector<SceneObject*> nodes;  // by node index
  SceneObject* node(const ModelAsset& model, std::string_view name) const;
};

// Nodes whose names end in "_LOD1", "_LOD2"... are the lower levels of detail of the node
// of the same name ending in "_LOD0": they add no renderer of their own.
PlacedModel place_model(SceneObject& parent, const ModelRef& model);

// The mesh a renderer naming the whole model draws: the first mesh node's, with the lower
// levels of detail of that node. mesh is -1 for a model without meshes.
struct MeshChoice {
  int mesh = -1;
  std::vector<int> lods;
};
MeshChoice first_mesh(const ModelAsset& model);

}  // namespace hs
