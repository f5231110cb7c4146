#pragma once
// Collects nodes, meshes, skins, clips and pictures and writes one binary glTF 2.0 file.
// Everything is written in the order it was added, and the JSON keeps its keys in
// insertion order, so the same model gives the same bytes on every run.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/modelgen/mesh_data.h"

namespace modelgen {

using Json = nlohmann::ordered_json;

struct NodeSpec {
  std::string name;
  int parent = -1;
  Vec3 translation;
  Quat rotation;
  int mesh = -1;
  int skin = -1;
};

// One animated property of one node: keys at `times`, LINEAR between them.
struct Channel {
  int node = 0;
  bool rotation = true;  // else translation
  std::vector<float> times;
  std::vector<Quat> rotations;
  std::vector<Vec3> translations;
};

class GltfBuilder {
 public:
  int add_node(const NodeSpec& node);
  const NodeSpec& node(int index) const { return nodes_[static_cast<std::size_t>(index)]; }
  int node_count() const { return static_cast<int>(nodes_.size()); }
  // The world position of a node in the bind pose (translations only, as the generator
  // builds skeletons with unturned bones).
  Vec3 bind_position(int index) const;

  int add_png_image(const std::vector<std::uint8_t>& png);
  int add_material(const std::string& name, Rgba factor, int image);
  int add_mesh(const std::string& name, const MeshData& mesh, int material, bool skinned);
  // Joints in bind pose; the inverse bind matrices follow from their positions.
  int add_skin(const std::vector<int>& joints);
  void add_animation(const std::string& name, const std::vector<Channel>& channels,
                     const Json& extras = Json::object());
  void set_extras(const Json& extras) { extras_ = extras; }

  std::vector<std::uint8_t> glb() const;

 private:
  int add_view(const void* data, std::size_t bytes, int target);
  int add_accessor(int view, int component, std::size_t count, const char* type,
                   const Json& min = {}, const Json& max = {});
  int add_floats(const std::vector<float>& values, const char* type, int components, bool bounds,
                 int target);

  std::vector<NodeSpec> nodes_;
  std::vector<std::uint8_t> bin_;
  Json views_ = Json::array();
  Json accessors_ = Json::array();
  Json meshes_ = Json::array();
  Json materials_ = Json::array();
  Json images_ = Json::array();
  Json textures_ = Json::array();
  Json skins_ = Json::array();
  Json animations_ = Json::array();
  Json extras_ = Json::object();
};

}  // namespace modelgen
