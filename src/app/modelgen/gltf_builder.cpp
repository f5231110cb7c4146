/*
 * Each add call stores its data in lists that mirror the arrays of a glTF document and returns an
 * index, which later calls use to refer to it. Vertex, key and picture bytes all go into one
 * shared buffer, described by views and accessors. Nodes must be added before a skin that uses
 * them, since its matrices are worked out from their positions at once. Finally glb() turns the
 * nodes into JSON, joins it with the lists and packs text and buffer into one binary file without
 * changing the builder.
 */
#include "app/modelgen/gltf_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace modelgen {
namespace {

// Component types and buffer targets carry the numbers of the OpenGL enums, as glTF requires.
constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// GLB chunks must end on a four-byte boundary. The filler differs because JSON may only be padded
// with spaces and the binary chunk with zeros.
void pad_to_four(std::vector<std::uint8_t>& bytes, std::uint8_t fill) {
  while (bytes.size() % 4 != 0) bytes.push_back(fill);
}

// Lowest byte first, as GLB wants, whatever the byte order of the host.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Floats rounded to a fixed grid, so printing them never depends on digits beyond what
// the model needs.
double tidy(float v) {
  return static_cast<double>(std::round(v * 1e6f) / 1e6f);
}

}  // namespace

int GltfBuilder::add_node(const NodeSpec& node) {
  nodes_.push_back(node);
  return static_cast<int>(nodes_.size()) - 1;
}

Vec3 GltfBuilder::bind_position(int index) const {
  Vec3 p;
  // Walks up the parents until -1 and adds the translations: a node 0.1 above a parent at height
  // 0.9 is at 1.0. Rotations are ignored, so a turned ancestor would make the result wrong, and a
  // loop in the parents would never end.
  for (int i = index; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent)
    p += nodes_[static_cast<std::size_t>(i)].translation;
  return p;
}

int GltfBuilder::add_view(const void* data, std::size_t bytes, int target) {
  // Padding comes before the offset is taken, so each view starts on a multiple of four, as float
  // and 32-bit data need. With 10 bytes stored, the next view starts at 12, and the filler belongs
  // to no view.
  pad_to_four(bin_, 0);
  const std::size_t offset = bin_.size();
  bin_.resize(offset + bytes);
  // Copied in the host's byte order, while glTF data is little-endian, so this relies on a
  // little-endian host.
  std::memcpy(bin_.data() + offset, data, bytes);
  Json view = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}};
  // Only vertex and index data name a target; pictures, matrices and animation keys pass 0 and
  // leave it out.
  if (target != 0) view["target"] = target;
  views_.push_back(view);
  return static_cast<int>(views_.size()) - 1;
}

int GltfBuilder::add_accessor(int view, int component, std::size_t count, const char* type,
                              const Json& min, const Json& max) {
  Json a = {{"bufferView", view}, {"componentType", component}, {"count", count}, {"type", type}};
  // The default arguments are JSON null, which leaves the key out.
  if (!min.is_null()) a["min"] = min;
  if (!max.is_null()) a["max"] = max;
  accessors_.push_back(a);
  return static_cast<int>(accessors_.size()) - 1;
}

int GltfBuilder::add_floats(const std::vector<float>& values, const char* type, int components,
                            bool bounds, int target) {
  const int view = add_view(values.data(), values.size() * sizeof(float), target);
  // Counts elements, not floats: six floats as VEC3 are two elements. `components` must agree with
  // `type`, as nothing here checks it.
  const std::size_t count = values.size() / static_cast<std::size_t>(components);
  Json min, max;
  // glTF demands bounds for positions and key times. They are taken per component from the
  // unrounded values, so they match the stored floats; an empty array gets none.
  if (bounds && count > 0) {
    min = Json::array();
    max = Json::array();
    for (int c = 0; c < components; ++c) {
      float lo = values[static_cast<std::size_t>(c)], hi = lo;
      for (std::size_t i = 0; i < count; ++i) {
        const float v =
            values[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      min.push_back(lo);
      max.push_back(hi);
    }
  }
  return add_accessor(view, kFloat, count, type, min, max);
}

int GltfBuilder::add_png_image(const std::vector<std::uint8_t>& png) {
  const int view = add_view(png.data(), png.size(), 0);
  images_.push_back({{"bufferView", view}, {"mimeType", "image/png"}});
  // Sampler 0 is the single one that glb() writes. The index returned is the texture's, which is
  // what add_material expects.
  textures_.push_back({{"sampler", 0}, {"source", static_cast<int>(images_.size()) - 1}});
  return static_cast<int>(textures_.size()) - 1;
}

int GltfBuilder::add_material(const std::string& name, Rgba factor, int texture) {
  Json pbr = {
      {"baseColorFactor", {tidy(factor[0]), tidy(factor[1]), tidy(factor[2]), tidy(factor[3])}},
      {"metallicFactor", 0.0},
      {"roughnessFactor", 0.9}};
  // A texture of -1 leaves the plain colour factor, which glTF multiplies with the vertex colours.
  if (texture >= 0) pbr["baseColorTexture"] = {{"index", texture}};
  materials_.push_back({{"name", name}, {"pbrMetallicRoughness", pbr}});
  return static_cast<int>(materials_.size()) - 1;
}

int GltfBuilder::add_mesh(const std::string& name, const MeshData& mesh, int material,
                          bool skinned) {
  std::vector<float> pos, nrm, uv, col, wts;
  std::vector<std::uint16_t> joints;
  for (std::uint32_t i = 0; i < mesh.vertex_count(); ++i) {
    // All the arrays are read with the same index, so normals, uvs, colours and skins need an
    // entry for each position, even in a mesh that is not skinned.
    const Vec3 p = mesh.positions[i], n = mesh.normals[i];
    pos.insert(pos.end(), {p.x, p.y, p.z});
    nrm.insert(nrm.end(), {n.x, n.y, n.z});
    uv.insert(uv.end(), {mesh.uvs[i].x, mesh.uvs[i].y});
    col.insert(col.end(), mesh.colors[i].begin(), mesh.colors[i].end());
    joints.insert(joints.end(), mesh.skins[i].joints.begin(), mesh.skins[i].joints.end());
    wts.insert(wts.end(), mesh.skins[i].weights.begin(), mesh.skins[i].weights.end());
  }
  Json attributes = Json::object();
  attributes["POSITION"] = add_floats(pos, "VEC3", 3, true, kArrayBuffer);
  attributes["NORMAL"] = add_floats(nrm, "VEC3", 3, false, kArrayBuffer);
  attributes["TEXCOORD_0"] = add_floats(uv, "VEC2", 2, false, kArrayBuffer);
  attributes["COLOR_0"] = add_floats(col, "VEC4", 4, false, kArrayBuffer);
  if (skinned) {
    // These joint numbers are places in the skin's joint list, not node indices, so the list given
    // to add_skin must be in the order the mesh was skinned with.
    const int jv = add_view(joints.data(), joints.size() * sizeof(std::uint16_t), kArrayBuffer);
    attributes["JOINTS_0"] = add_accessor(jv, kUnsignedShort, mesh.vertex_count(), "VEC4");
    attributes["WEIGHTS_0"] = add_floats(wts, "VEC4", 4, false, kArrayBuffer);
  }
  const int iv = add_view(mesh.indices.data(), mesh.indices.size() * sizeof(std::uint32_t),
                          kElementArrayBuffer);
  const int indices = add_accessor(iv, kUnsignedInt, mesh.indices.size(), "SCALAR");
  // Mode 4 is a plain triangle list, three indices to a triangle.
  Json primitive = {{"attributes", attributes}, {"indices", indices}, {"mode", 4}};
  if (material >= 0) primitive["material"] = material;
  meshes_.push_back({{"name", name}, {"primitives", Json::array({primitive})}});
  return static_cast<int>(meshes_.size()) - 1;
}

int GltfBuilder::add_skin(const std::vector<int>& joints) {
  std::vector<float> matrices;
  for (int j : joints) {
    const Vec3 p = bind_position(j);
    // Bones are unturned in the bind pose, so the inverse is a plain translation back.
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -p.x, -p.y, -p.z, 1};
    matrices.insert(matrices.end(), m, m + 16);
  }
  const int ibm = add_floats(matrices, "MAT4", 16, false, 0);
  // The list must not be empty, because its first joint is named as the skeleton's root.
  skins_.push_back(
      {{"inverseBindMatrices", ibm}, {"joints", joints}, {"skeleton", joints.front()}});
  return static_cast<int>(skins_.size()) - 1;
}

void GltfBuilder::add_animation(const std::string& name, const std::vector<Channel>& channels,
                                const Json& extras) {
  Json samplers = Json::array(), targets = Json::array();
  for (const Channel& c : channels) {
    // The times are stored anew for each channel, with the bounds glTF requires of key times.
    const int input = add_floats(c.times, "SCALAR", 1, true, 0);
    std::vector<float> values;
    if (c.rotation) {
      // glTF orders a quaternion x, y, z, w, with the scalar last.
      for (const Quat& q : c.rotations) values.insert(values.end(), {q.x, q.y, q.z, q.w});
    } else {
      for (const Vec3& t : c.translations) values.insert(values.end(), {t.x, t.y, t.z});
    }
    const int output =
        add_floats(values, c.rotation ? "VEC4" : "VEC3", c.rotation ? 4 : 3, false, 0);
    samplers.push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
    // The sampler has just been pushed, so size - 1 is its index, and each channel has a sampler
    // of its own.
    targets.push_back(
        {{"sampler", static_cast<int>(samplers.size()) - 1},
         {"target", {{"node", c.node}, {"path", c.rotation ? "rotation" : "translation"}}}});
  }
  Json a = {{"name", name}, {"channels", targets}, {"samplers", samplers}};
  if (!extras.empty()) a["extras"] = extras;
  animations_.push_back(a);
}

std::vector<std::uint8_t> GltfBuilder::glb() const {
  Json nodes = Json::array();
  std::vector<std::vector<int>> children(nodes_.size());
  Json roots = Json::array();
  // Nodes know their parent, but glTF lists children, so the links are turned round before any
  // node is written. A parent may therefore have been added after its child.
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].parent >= 0)
      children[static_cast<std::size_t>(nodes_[i].parent)].push_back(static_cast<int>(i));
    else
      roots.push_back(static_cast<int>(i));
  }
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const NodeSpec& n = nodes_[i];
    Json node = {{"name", n.name}};
    if (!children[i].empty()) node["children"] = children[i];
    if (n.mesh >= 0) node["mesh"] = n.mesh;
    if (n.skin >= 0) node["skin"] = n.skin;
    const Vec3 t = n.translation;
    // A zero translation and an identity rotation are the glTF defaults and are left out.
    if (!(t == Vec3{})) node["translation"] = {tidy(t.x), tidy(t.y), tidy(t.z)};
    const Quat r = n.rotation;
    if (!(r == Quat{})) node["rotation"] = {tidy(r.x), tidy(r.y), tidy(r.z), tidy(r.w)};
    nodes.push_back(node);
  }
  Json doc = {{"asset", {{"version", "2.0"}, {"generator", "huntscope model generator"}}},
              {"scene", 0},
              {"scenes", Json::array({{{"nodes", roots}}})},
              {"nodes", nodes}};
  // Empty lists are skipped because glTF does not allow empty arrays.
  if (!meshes_.empty()) doc["meshes"] = meshes_;
  if (!materials_.empty()) doc["materials"] = materials_;
  if (!textures_.empty()) {
    doc["textures"] = textures_;
    doc["images"] = images_;
    // Linear filtering with mipmaps, repeating, for coats seen from afar through a scope.
    doc["samplers"] = Json::array({{{"magFilter", 9729}, {"minFilter", 9987}}});
  }
  if (!skins_.empty()) doc["skins"] = skins_;
  if (!animations_.empty()) doc["animations"] = animations_;
  doc["accessors"] = accessors_;
  doc["bufferViews"] = views_;
  // Padding a copy keeps this method const, and doing it before the length is written makes the
  // buffer's byteLength equal to the chunk's.
  std::vector<std::uint8_t> bin = bin_;
  pad_to_four(bin, 0);
  doc["buffers"] = Json::array({{{"byteLength", bin.size()}}});
  if (!extras_.empty()) doc["extras"] = extras_;

  std::string text = doc.dump();
  std::vector<std::uint8_t> json(text.begin(), text.end());
  pad_to_four(json, ' ');
  std::vector<std::uint8_t> out;
  put_u32(out, 0x46546C67u);  // "glTF"
  put_u32(out, 2);
  // The total covers the 12-byte header and an 8-byte header for each chunk, so both parts must be
  // padded by now: 1001 bytes of JSON become 1004, and with 200 of data the file has 12 + 8 + 1004
  // + 8 + 200 = 1232.
  put_u32(out, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
  put_u32(out, static_cast<std::uint32_t>(json.size()));
  put_u32(out, 0x4E4F534Au);  // "JSON"
  out.insert(out.end(), json.begin(), json.end());
  put_u32(out, static_cast<std::uint32_t>(bin.size()));
  put_u32(out, 0x004E4942u);  // "BIN"
  out.insert(out.end(), bin.begin(), bin.end());
  return out;
}

}  // namespace modelgen
