#pragma once
// Models as the game loads them from binary glTF 2.0 files: the node tree, meshes with
// their skins and colours, materials with their pictures, and the clips converted to the
// engine's part clips. Files come from the generator or from an artist's tool alike; a
// model is found by name as models/NAME.glb among the streaming assets.
//
// Sections: ModelAsset · loading · the model library
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/core/math.h"
#include "platform/render/draw_types.h"
#include "platform/render/picture.h"

namespace hs {

struct ModelPrimitive {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Color> colors;                         // white when the file has none
  std::vector<std::array<std::uint16_t, 4>> joints;  // skinned meshes only
  std::vector<std::array<float, 4>> weights;         // summing to 1
  std::vector<std::uint32_t> indices;                // triangles
  int material = -1;
  bool skinned() const { return !joints.empty(); }
};

struct ModelMesh {
  std::string name;
  std::vector<ModelPrimitive> primitives;
  Vec3 bounds_min, bounds_max;  // of the bind pose
  std::size_t triangle_count() const;
};

struct ModelNode {
  std::string name;
  int parent = -1;
  std::vector<int> children;
  Vec3 translation;
  Quat rotation;
  Vec3 scale{1, 1, 1};
  int mesh = -1;
  int skin = -1;
};

struct ModelSkin {
  std::vector<int> joints;  // node indices
  std::vector<Mat4> inverse_bind;
};

struct ModelMaterial {
  std::string name;
  Color base_color = Color::white();
  int image = -1;  // index into images
};

// A clip of the file with the metres per second its gait covers (0 for clips in place).
struct ModelClip {
  AnimationClipRef clip;
  float speed = 0;
};

class ModelAsset {
 public:
  std::string name;
  std::vector<ModelNode> nodes;
  std::vector<ModelMesh> meshes;
  std::vector<ModelMaterial> materials;
  std::vector<Picture> images;
  std::vector<ModelSkin> skins;
  std::vector<ModelClip> clips;  // track paths run from the model's top nodes ("Root/Pelvis")

  int find_node(std::string_view node_name) const;
  const ModelClip* find_clip(std::string_view clip_name) const;
  // "Root/Pelvis/Spine": the names from a top node down to the node.
  std::string node_path(int node) const;
  // The node's position in the file's rest pose.
  Mat4 rest_matrix(int node) const;
};
using ModelRef = std::shared_ptr<const ModelAsset>;

// A copy of `clip` whose part paths start below `prefix` (the object the model was placed
// under, e.g. "Model"), for an Animation on an ancestor of that object.
AnimationClipRef clip_under(const AnimationClip& clip, std::string_view prefix,
                            std::string name = {});

// ---------------------------------------------------------------------------------------
struct ModelLoad {
  ModelRef model;
  std::string error;  // empty when loaded
};
ModelLoad load_model(std::string_view name, std::span<const std::uint8_t> glb);

// ---------------------------------------------------------------------------------------
// The model called `name` (models/NAME.glb), loaded once and shared. Null, with one error
// line per name, when the file is missing or broken.
ModelRef find_model(std::string_view name);
// Whether models/NAME.glb exists among the assets (without loading it).
bool model_file_exists(std::string_view name);
// Forgets loaded models (tests that pin another assets folder).
void clear_model_cache();

}  // namespace hs
