// Binary glTF through tinygltf: accessors read with their strides and component types,
// every index checked against what it points into, so a broken file is refused with its
// reason instead of read out of bounds. Pictures are decoded by the engine's own decoder.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include "platform/render/model_asset.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/core/log.h"
#include "platform/services/files.h"

namespace hs {
namespace {

// ---- accessors ------------------------------------------------------------------------
struct Reader {
  // Held by reference, so the parsed file must outlive the reader.
  const tinygltf::Model& m;
  // Holds the first failure's reason; load_model passes it on to its caller.
  std::string error;

  // Returns 0 for shapes the engine does not read, which floats() then refuses because no caller
  // asks for 0 components.
  int components(int type) const {
    switch (type) {
      case TINYGLTF_TYPE_SCALAR:
        return 1;
      case TINYGLTF_TYPE_VEC2:
        return 2;
      case TINYGLTF_TYPE_VEC3:
        return 3;
      case TINYGLTF_TYPE_VEC4:
        return 4;
      case TINYGLTF_TYPE_MAT4:
        return 16;
      default:
        return 0;
    }
  }

  // Bytes per component; 0 marks an unknown type, which floats() turns into an error before it
  // computes any offsets.
  static int component_size(int component) {
    switch (component) {
      case TINYGLTF_COMPONENT_TYPE_BYTE:
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
      case TINYGLTF_COMPONENT_TYPE_SHORT:
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
      default:
        return 0;
    }
  }

  // Component `c` of element `i` as a float (normalised integers scaled to 0..1).
  static float value(const unsigned char* p, int component, bool normalized) {
    // Multi-byte values go through memcpy because p points into a raw byte buffer and need not be
    // aligned for them.
    switch (component) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        std::memcpy(&f, p, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return normalized ? p[0] / 255.0f : p[0];
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const auto v = static_cast<std::int8_t>(p[0]);
        // Signed values scale to -1..1. The lowest byte, -128, would give about -1.008, so it is
        // clamped to -1.
        return normalized ? std::max(v / 127.0f, -1.0f) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return normalized ? v / 65535.0f : v;
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        std::int16_t v;
        std::memcpy(&v, p, 2);
        return normalized ? std::max(v / 32767.0f, -1.0f) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return static_cast<float>(v);
      }
      default:
        return 0;
    }
  }

  // Every element of accessor `index`, `want` components each; false (with `error`) when
  // the accessor does not fit its buffer or has another shape.
  bool floats(int index, int want, std::vector<float>& out) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size()))
      return fail("no accessor " + std::to_string(index));
    const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
    const int n = components(a.type);
    if (n != want)
      return fail("accessor " + std::to_string(index) + " has " + std::to_string(n) +
                  " components, not " + std::to_string(want));
    const int size = component_size(a.componentType);
    if (size == 0)
      return fail("accessor " + std::to_string(index) + " has an unknown component type");
    out.assign(a.count * static_cast<std::size_t>(n), 0.0f);
    if (a.bufferView < 0) return true;  // all zeros, as glTF defines
    if (a.bufferView >= static_cast<int>(m.bufferViews.size()))
      return fail("accessor " + std::to_string(index) + " names a missing view");
    const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size()))
      return fail("view without a buffer");
    const std::vector<unsigned char>& data = m.buffers[static_cast<std::size_t>(v.buffer)].data;
    const std::size_t element = static_cast<std::size_t>(n * size);
    // A stride of 0 means the elements are packed tightly. Interleaved data has a larger one: a
    // float VEC3 takes 12 bytes but may sit 24 bytes apart.
    const std::size_t stride = v.byteStride != 0 ? v.byteStride : element;
    const std::size_t start = v.byteOffset + a.byteOffset;
    // With no elements, count - 1 would wrap around to a huge unsigned number, so an empty
    // accessor skips the range check; the loop below then reads nothing.
    if (a.count > 0) {
      // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes with
      // stride 16 end at 2 * 16 + 12 = 44, not 48.
      const std::size_t last = start + stride * (a.count - 1) + element;
      // Two limits apply: the view must lie within its buffer, and the accessor within its view.
      if (v.byteOffset + v.byteLength > data.size() || last > v.byteOffset + v.byteLength)
        return fail("accessor " + std::to_string(index) + " runs past its buffer");
    }
    for (std::size_t i = 0; i < a.count; ++i)
      for (int c = 0; c < n; ++c)
        out[i * static_cast<std::size_t>(n) + static_cast<std::size_t>(c)] =
            value(&data[start + i * stride + static_cast<std::size_t>(c * size)], a.componentType,
                  a.normalized);
    return true;
  }

  // Keeps the first reason, so a precise message from floats() survives when a caller then reports
  // a more general one. It returns false so that callers can fail and return in one statement.
  bool fail(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
  }
};

// Here i counts vectors, not floats: i = 2 reads f[6] to f[8].
Vec3 vec3_at(const std::vector<float>& f, std::size_t i) {
  return {f[i * 3], f[i * 3 + 1], f[i * 3 + 2]};
}

// The positions set the vertex count, and every other attribute read must match it. Missing
// normals, texture coordinates and colours get defaults, so those arrays stay as long as the
// positions; joints and weights stay empty without JOINTS_0. On failure out may be partly filled,
// and the caller drops it.
bool read_primitive(Reader& r, const tinygltf::Primitive& p, ModelPrimitive& out,
                    std::size_t joint_limit) {
  if (p.mode != TINYGLTF_MODE_TRIANGLES) return r.fail("only triangle meshes are drawn");
  // A missing attribute gives -1, which floats() refuses. That makes POSITION required, and
  // WEIGHTS_0 as well once JOINTS_0 is present.
  const auto attribute = [&](const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
  };
  // Scratch space shared by all attributes; floats() overwrites it at each call, so the vertex
  // count has to be saved before the next read.
  std::vector<float> f;
  if (!r.floats(attribute("POSITION"), 3, f)) return false;
  const std::size_t count = f.size() / 3;
  for (std::size_t i = 0; i < count; ++i) out.positions.push_back(vec3_at(f, i));
  if (attribute("NORMAL") >= 0) {
    if (!r.floats(attribute("NORMAL"), 3, f) || f.size() != count * 3)
      return r.fail("normals do not match the positions");
    for (std::size_t i = 0; i < count; ++i) out.normals.push_back(vec3_at(f, i));
  } else {
    // Without normals in the file, each vertex gets one that points straight up.
    out.normals.assign(count, Vec3{0, 1, 0});
  }
  if (attribute("TEXCOORD_0") >= 0) {
    if (!r.floats(attribute("TEXCOORD_0"), 2, f) || f.size() != count * 2)
      return r.fail("texture coordinates do not match the positions");
    for (std::size_t i = 0; i < count; ++i) out.uvs.push_back({f[i * 2], f[i * 2 + 1]});
  } else {
    out.uvs.assign(count, Vec2{});
  }
  out.colors.assign(count, Color::white());
  if (attribute("COLOR_0") >= 0) {
    const int type = r.m.accessors[static_cast<std::size_t>(attribute("COLOR_0"))].type;
    const int n = type == TINYGLTF_TYPE_VEC3 ? 3 : 4;
    if (!r.floats(attribute("COLOR_0"), n, f) || f.size() != count * static_cast<std::size_t>(n))
      return r.fail("colours do not match the positions");
    // Colours with three components get an alpha of 1.
    for (std::size_t i = 0; i < count; ++i)
      out.colors[i] = {f[i * n], f[i * n + 1], f[i * n + 2], n == 4 ? f[i * n + 3] : 1.0f};
  }
  if (attribute("JOINTS_0") >= 0) {
    std::vector<float> w;
    if (!r.floats(attribute("JOINTS_0"), 4, f) || !r.floats(attribute("WEIGHTS_0"), 4, w) ||
        f.size() != count * 4 || w.size() != count * 4)
      return r.fail("joints and weights do not match the positions");
    for (std::size_t i = 0; i < count; ++i) {
      std::array<std::uint16_t, 4> j{};
      std::array<float, 4> k{};
      float sum = 0;
      for (std::size_t c = 0; c < 4; ++c) {
        const float joint = f[i * 4 + c];
        // A joint number is an index into a skin's joint list, not a node number. Without any skin
        // the limit is 0, so each joint is refused.
        if (joint < 0 || static_cast<std::size_t>(joint) >= joint_limit)
          return r.fail("a vertex names a joint its skin lacks");
        j[c] = static_cast<std::uint16_t>(joint);
        // Negative weights count as 0, so they cannot cancel out others in the sum.
        k[c] = std::max(w[i * 4 + c], 0.0f);
        sum += k[c];
      }
      // A vertex whose weights are all zero is tied fully to its first listed joint, which also
      // avoids a division by zero below.
      if (sum <= 0) k = {1, 0, 0, 0}, sum = 1;
      // Scales the weights to add up to 1: four weights of 0.5 sum to 2 and become 0.25 each.
      for (float& v : k) v /= sum;
      out.joints.push_back(j);
      out.weights.push_back(k);
    }
  }
  if (p.indices >= 0) {
    if (!r.floats(p.indices, 1, f)) return false;
    for (float v : f) {
      // Checked against this primitive's own vertex count, since indices start again from 0 in
      // each primitive.
      if (v < 0 || static_cast<std::size_t>(v) >= count)
        return r.fail("an index points past the vertices");
      out.indices.push_back(static_cast<std::uint32_t>(v));
    }
  } else {
    // Without an index list the vertices form triangles in file order, so the indices are simply
    // 0, 1, 2 and so on.
    for (std::size_t i = 0; i < count; ++i) out.indices.push_back(static_cast<std::uint32_t>(i));
  }
  // Drops an incomplete last triangle: 8 indices become 6. ModelMesh::triangle_count can then
  // divide by 3 without a remainder.
  out.indices.resize(out.indices.size() / 3 * 3);
  // Stored unchecked at this point; convert() resets it to -1 if it turns out to lie past the
  // materials.
  out.material = p.material;
  return true;
}

// Samples of one property of one node: times and values (3 or 4 floats each).
struct Samples {
  // The values lie end to end, so key i starts at i * width. read_clip checks that there are
  // exactly width values per time, which at() relies on.
  std::vector<float> times, values;
  int width = 3;
  bool step = false;

  // Linear between keys (spherical for rotations), holding the ends.
  void at(float t, float* out) const {
    const std::size_t n = times.size();
    const auto copy = [&](std::size_t i) {
      for (int c = 0; c < width; ++c)
        out[c] = values[i * static_cast<std::size_t>(width) + static_cast<std::size_t>(c)];
    };
    // Without keys the output is left as it was, so the caller's rest pose stands.
    if (n == 0) return;
    if (t <= times.front() || n == 1) return copy(0);
    if (t >= times.back()) return copy(n - 1);
    // Finds the first key later than t. The early returns above ensure that a key lies on each
    // side: with times 0, 1, 2 and t = 1, hi is 2 and lo is 1.
    const std::size_t hi =
        static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    const std::size_t lo = hi - 1;
    const float span = times[hi] - times[lo];
    // A factor of 0 holds the earlier key, which is how stepped samples stay constant until the
    // next one.
    const float f = step || span <= 0 ? 0.0f : (t - times[lo]) / span;
    if (width == 4) {
      const float* a = &values[lo * 4];
      const float* b = &values[hi * 4];
      // Both ends are normalised first because stored rotations may not have exactly unit length.
      const Quat q = slerp(Quat{a[0], a[1], a[2], a[3]}.normalized(),
                           Quat{b[0], b[1], b[2], b[3]}.normalized(), f);
      out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
      return;
    }
    for (int c = 0; c < width; ++c)
      out[c] = lerp(values[lo * 3 + static_cast<std::size_t>(c)],
                    values[hi * 3 + static_cast<std::size_t>(c)], f);
  }
};

// Works in two passes: it first gathers the channels per node, then merges each node's translation
// and rotation into one track. The model's nodes must already have their parents set, because
// tracks are named by node_path().
bool read_clip(Reader& r, const ModelAsset& model, const tinygltf::Animation& a, ModelClip& out) {
  struct NodeSamples {
    Samples translation, rotation;
    bool moves = false, turns = false;
  };
  std::map<int, NodeSamples> by_node;  // ordered: tracks come out in node order
  float length = 0;
  for (const tinygltf::AnimationChannel& c : a.channels) {
    if (c.sampler < 0 || c.sampler >= static_cast<int>(a.samplers.size()))
      return r.fail("a channel names a missing sampler");
    // A channel aimed at no known node is skipped, whereas a missing sampler refuses the file.
    if (c.target_node < 0 || c.target_node >= static_cast<int>(model.nodes.size())) continue;
    const bool rotation = c.target_path == "rotation";
    if (!rotation && c.target_path != "translation") continue;  // scale and weights: not used
    const tinygltf::AnimationSampler& s = a.samplers[static_cast<std::size_t>(c.sampler)];
    Samples samples;
    samples.width = rotation ? 4 : 3;
    samples.step = s.interpolation == "STEP";
    if (!r.floats(s.input, 1, samples.times) || !r.floats(s.output, samples.width, samples.values))
      return false;
    std::size_t keys = samples.times.size();
    if (s.interpolation == "CUBICSPLINE") {
      // In-tangent, value, out-tangent per key: keep the values.
      if (samples.values.size() != keys * 3 * static_cast<std::size_t>(samples.width))
        return r.fail("cubic spline keys do not match their times");
      std::vector<float> values;
      // The middle of each group of three is the value. With width 3, key 1 takes floats 12 to 14,
      // since (1 * 3 + 1) * 3 = 12. With the tangents gone, at() blends these keys linearly.
      for (std::size_t k = 0; k < keys; ++k)
        for (int w = 0; w < samples.width; ++w)
          values.push_back(samples.values[(k * 3 + 1) * static_cast<std::size_t>(samples.width) +
                                          static_cast<std::size_t>(w)]);
      samples.values = std::move(values);
    }
    // Runs after the cubic values are reduced, so one rule covers all interpolation kinds.
    if (samples.values.size() != keys * static_cast<std::size_t>(samples.width))
      return r.fail("a sampler's values do not match its times");
    // The binary search in Samples::at needs ascending times; equal neighbours are allowed.
    if (!std::is_sorted(samples.times.begin(), samples.times.end()))
      return r.fail("a sampler's times go backwards");
    if (keys > 0) length = std::max(length, samples.times.back());
    // If two channels drive the same property of a node, the later one replaces the earlier,
    // though both count towards the clip's length.
    NodeSamples& n = by_node[c.target_node];
    (rotation ? n.rotation : n.translation) = std::move(samples);
    (rotation ? n.turns : n.moves) = true;
  }
  auto clip = std::make_shared<AnimationClip>();
  clip->name = a.name;
  // Keeps the length above zero even for a clip with no keys or a single key at time 0.
  clip->length = std::max(length, 1e-3f);
  for (const auto& [node, samples] : by_node) {
    PartTrack& track = clip->track(model.node_path(node));
    track.moves = samples.moves;
    track.turns = samples.turns;
    // A track key holds both position and rotation, so it needs the times of both. Translation
    // keys at 0 and 1 with rotation keys at 0 and 0.5 give 0, 0.5 and 1, and the position at 0.5
    // is interpolated.
    std::vector<float> times = samples.translation.times;
    times.insert(times.end(), samples.rotation.times.begin(), samples.rotation.times.end());
    std::sort(times.begin(), times.end());
    // unique only removes equal neighbours, so the sort has to come first.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    const ModelNode& rest = model.nodes[static_cast<std::size_t>(node)];
    for (float t : times) {
      // Starting from the rest pose gives a node that only turns its normal position, and one that
      // only moves its normal rotation.
      float p[3] = {rest.translation.x, rest.translation.y, rest.translation.z};
      float q[4] = {rest.rotation.x, rest.rotation.y, rest.rotation.z, rest.rotation.w};
      if (samples.moves) samples.translation.at(t, p);
      if (samples.turns) samples.rotation.at(t, q);
      track.key(t, {p[0], p[1], p[2]}, Quat{q[0], q[1], q[2], q[3]}.normalized());
    }
  }
  out.clip = clip;
  // An optional number in the animation's extras; if it is absent or not a number, out.speed keeps
  // its default.
  if (a.extras.IsObject() && a.extras.Has("speed")) {
    const tinygltf::Value& v = a.extras.Get("speed");
    if (v.IsNumber()) out.speed = static_cast<float>(v.GetNumberAsDouble());
  }
  return true;
}

// The callback tinygltf runs for each picture it loads. The unnamed parameters are required by its
// signature but unused here. A failure appends the decoder's reason to err, which load_model
// returns if the load fails.
bool decode_image(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                  const unsigned char* bytes, int size, void*) {
  // A negative size becomes an empty span, which decode_picture refuses with a reason.
  PictureResult decoded = decode_picture({bytes, static_cast<std::size_t>(std::max(size, 0))});
  if (!decoded.ok()) {
    if (err) *err += decoded.error;
    return false;
  }
  image->width = decoded.picture.width;
  image->height = decoded.picture.height;
  // These fields describe the decoder's output, not the file: it is RGBA with 8 bits per channel
  // even for a JPEG. convert() checks them before it takes the pixels.
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  image->image = std::move(decoded.picture.rgba);
  return true;
}

// Here i counts matrices of 16 floats, copied in file order without transposing.
Mat4 mat4_of(const std::vector<float>& f, std::size_t i) {
  Mat4 m;
  for (int k = 0; k < 16; ++k) m.m[k] = f[i * 16 + static_cast<std::size_t>(k)];
  return m;
}

// The order of the sections matters. Skins and clips refer to nodes, meshes need the largest skin,
// materials need the image count, and the clips' track names need the finished parent links. The
// first failure stops the conversion and leaves out partly filled.
bool convert(Reader& r, ModelAsset& out) {
  const tinygltf::Model& m = r.m;
  for (const tinygltf::Node& n : m.nodes) {
    ModelNode node;
    node.name = n.name;
    if (n.translation.size() == 3)
      node.translation = {static_cast<float>(n.translation[0]),
                          static_cast<float>(n.translation[1]),
                          static_cast<float>(n.translation[2])};
    if (n.rotation.size() == 4)
      node.rotation = Quat{static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                           static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])}
                          .normalized();
    if (n.scale.size() == 3)
      node.scale = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                    static_cast<float>(n.scale[2])};
    // A bad mesh or skin number just leaves the node without one, while a broken node tree below
    // refuses the whole file.
    node.mesh = n.mesh >= 0 && n.mesh < static_cast<int>(m.meshes.size()) ? n.mesh : -1;
    node.skin = n.skin >= 0 && n.skin < static_cast<int>(m.skins.size()) ? n.skin : -1;
    node.children = n.children;
    out.nodes.push_back(std::move(node));
  }
  // Parents are linked in a second pass because a node may list children that come after it.
  const int count = static_cast<int>(out.nodes.size());
  for (int i = 0; i < count; ++i) {
    for (int c : out.nodes[static_cast<std::size_t>(i)].children) {
      // A child that already has a parent is refused, so each node has at most one and the upward
      // walks are unambiguous.
      if (c < 0 || c >= count || c == i || out.nodes[static_cast<std::size_t>(c)].parent >= 0)
        return r.fail("the node tree is not a tree");
      out.nodes[static_cast<std::size_t>(c)].parent = i;
    }
  }
  // A child listed before its parent could still close a loop: walk up from every node.
  for (int i = 0; i < count; ++i) {
    // A path without a loop takes at most count - 1 steps. If nodes 1 and 2 of three are each
    // other's parent, the walk passes 3 steps and fails. node_path() and rest_matrix() walk the
    // same links without a limit, so they depend on this check.
    int steps = 0;
    for (int p = out.nodes[static_cast<std::size_t>(i)].parent; p >= 0;
         p = out.nodes[static_cast<std::size_t>(p)].parent)
      if (++steps > count) return r.fail("the node tree has a loop");
  }
  for (const tinygltf::Skin& s : m.skins) {
    ModelSkin skin;
    for (int j : s.joints) {
      if (j < 0 || j >= count) return r.fail("a skin names a missing joint");
      skin.joints.push_back(j);
    }
    if (s.inverseBindMatrices >= 0) {
      std::vector<float> f;
      if (!r.floats(s.inverseBindMatrices, 16, f) || f.size() != skin.joints.size() * 16)
        return r.fail("inverse bind matrices do not match the joints");
      for (std::size_t i = 0; i < skin.joints.size(); ++i)
        skin.inverse_bind.push_back(mat4_of(f, i));
    } else {
      // A skin without these matrices gets one identity per joint, so both lists stay the same
      // length.
      skin.inverse_bind.assign(skin.joints.size(), Mat4::identity());
    }
    out.skins.push_back(std::move(skin));
  }
  // The largest skin bounds joint indices; a mesh used by a smaller skin is checked at use.
  std::size_t joint_limit = 0;
  for (const ModelSkin& s : out.skins) joint_limit = std::max(joint_limit, s.joints.size());
  for (const tinygltf::Mesh& mesh : m.meshes) {
    ModelMesh mm;
    mm.name = mesh.name;
    // The first vertex sets both corners; otherwise the starting values would stretch the box. The
    // flag lives outside the loop because the box spans all the mesh's primitives.
    bool first = true;
    for (const tinygltf::Primitive& p : mesh.primitives) {
      ModelPrimitive prim;
      if (!read_primitive(r, p, prim, joint_limit)) return false;
      for (const Vec3& v : prim.positions) {
        if (first) mm.bounds_min = mm.bounds_max = v, first = false;
        mm.bounds_min = {std::min(mm.bounds_min.x, v.x), std::min(mm.bounds_min.y, v.y),
                         std::min(mm.bounds_min.z, v.z)};
        mm.bounds_max = {std::max(mm.bounds_max.x, v.x), std::max(mm.bounds_max.y, v.y),
                         std::max(mm.bounds_max.z, v.z)};
      }
      mm.primitives.push_back(std::move(prim));
    }
    out.meshes.push_back(std::move(mm));
  }
  for (const tinygltf::Image& image : m.images) {
    Picture pic;
    // Takes only pictures whose byte count matches their dimensions: 2 x 3 pixels need 24 bytes.
    if (image.component == 4 && image.bits == 8 &&
        image.image.size() ==
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
      pic.width = image.width;
      pic.height = image.height;
      pic.rgba = image.image;
    }
    // An unusable picture is still added, as an empty one, so that image numbers keep matching the
    // file's.
    out.images.push_back(std::move(pic));
  }
  for (const tinygltf::Material& mat : m.materials) {
    ModelMaterial material;
    material.name = mat.name;
    const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
    if (f.size() == 4)
      material.base_color = {static_cast<float>(f[0]), static_cast<float>(f[1]),
                             static_cast<float>(f[2]), static_cast<float>(f[3])};
    // Two steps lead to the picture: the material names a texture, and the texture names its
    // source image. If either number is out of range, material.image keeps its default.
    const int texture = mat.pbrMetallicRoughness.baseColorTexture.index;
    if (texture >= 0 && texture < static_cast<int>(m.textures.size())) {
      const int source = m.textures[static_cast<std::size_t>(texture)].source;
      if (source >= 0 && source < static_cast<int>(out.images.size())) material.image = source;
    }
    out.materials.push_back(std::move(material));
  }
  // The primitives were read before the materials, so their material numbers can only be checked
  // now.
  for (ModelMesh& mesh : out.meshes)
    for (ModelPrimitive& p : mesh.primitives)
      if (p.material >= static_cast<int>(out.materials.size())) p.material = -1;
  for (const tinygltf::Animation& a : m.animations) {
    ModelClip clip;
    if (!read_clip(r, out, a, clip)) return false;
    out.clips.push_back(std::move(clip));
  }
  return true;
}

struct Library {
  // Guards both maps; find_model and clear_model_cache hold it while they touch them.
  std::mutex mutex;
  std::map<std::string, ModelRef, std::less<>> loaded;
  // Reasons by model name. A name listed here is not read or logged again until clear_model_cache.
  std::map<std::string, std::string, std::less<>> failed;
};
Library& library() {
  // Created on first use; C++ makes that initialisation thread-safe.
  static Library l;
  return l;
}

// For example, "deer" becomes "models/deer.glb".
std::string file_name(std::string_view name) {
  return "models/" + std::string(name) + ".glb";
}

}  // namespace

std::size_t ModelMesh::triangle_count() const {
  std::size_t n = 0;
  for (const ModelPrimitive& p : primitives) n += p.indices.size() / 3;
  return n;
}

// If several nodes share a name, the first in file order is returned; -1 means none.
int ModelAsset::find_node(std::string_view node_name) const {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == node_name) return static_cast<int>(i);
  return -1;
}

// The pointer leads into the clips vector, so it lasts only as long as the model and that vector
// stay unchanged.
const ModelClip* ModelAsset::find_clip(std::string_view clip_name) const {
  for (const ModelClip& c : clips)
    if (c.clip && c.clip->name == clip_name) return &c;
  return nullptr;
}

// Climbs from the node to its root and puts each name in front, so a node "foot" under "leg" gives
// "leg/foot". A negative node gives an empty path.
std::string ModelAsset::node_path(int node) const {
  std::string path;
  for (int i = node; i >= 0; i = nodes[static_cast<std::size_t>(i)].parent)
    path = path.empty() ? nodes[static_cast<std::size_t>(i)].name
                        : nodes[static_cast<std::size_t>(i)].name + "/" + path;
  return path;
}

Mat4 ModelAsset::rest_matrix(int node) const {
  Mat4 m;
  for (int i = node; i >= 0; i = nodes[static_cast<std::size_t>(i)].parent) {
    const ModelNode& n = nodes[static_cast<std::size_t>(i)];
    // Each parent goes on the left, so a point is transformed by the node first and by the root
    // last.
    m = Mat4::trs(n.translation, n.rotation, n.scale) * m;
  }
  return m;
}

// Works on a copy, so the clip passed in keeps its name and parts. With prefix "body", the part
// "leg" becomes "body/leg"; an empty name or prefix leaves that aspect unchanged.
AnimationClipRef clip_under(const AnimationClip& clip, std::string_view prefix, std::string name) {
  auto out = std::make_shared<AnimationClip>(clip);
  if (!name.empty()) out->name = std::move(name);
  if (!prefix.empty())
    for (PartTrack& t : out->parts) t.part = std::string(prefix) + "/" + t.part;
  return out;
}

ModelLoad load_model(std::string_view name, std::span<const std::uint8_t> glb) {
  tinygltf::TinyGLTF loader;
  // Has to be set before loading: the stb support is switched off at the top, so tinygltf has no
  // picture decoder of its own.
  loader.SetImageLoader(decode_image, nullptr);
  tinygltf::Model gltf;
  std::string err, warn;
  // The loader takes its length as an unsigned int, and the cast below would cut off a larger
  // size.
  if (glb.size() > static_cast<std::size_t>(std::numeric_limits<unsigned int>::max()))
    return {nullptr, "file too large"};
  if (!loader.LoadBinaryFromMemory(&gltf, &err, &warn, glb.data(),
                                   static_cast<unsigned int>(glb.size()))) {
    return {nullptr, err.empty() ? "not a binary glTF file" : err};
  }
  auto model = std::make_shared<ModelAsset>();
  model->name = std::string(name);
  Reader reader{gltf, {}};
  // The half-filled model is dropped on failure, so callers get either a complete model or a
  // reason.
  if (!convert(reader, *model)) return {nullptr, reader.error};
  return {model, {}};
}

// Looks in the cache first, then reads and parses without holding the lock, so a slow load does
// not block lookups of other models. Two threads may therefore load the same name at once; emplace
// keeps whichever entry was stored first.
ModelRef find_model(std::string_view name) {
  Library& lib = library();
  {
    std::lock_guard lock(lib.mutex);
    if (auto it = lib.loaded.find(name); it != lib.loaded.end()) return it->second;
    // A name that failed before gives null at once, without touching the file.
    if (lib.failed.count(name) != 0) return nullptr;
  }
  std::string error;
  ModelRef model;
  BytesResult bytes = read_asset_bytes(file_name(name));
  if (!bytes) {
    error = bytes.error;
  } else {
    ModelLoad load = load_model(name, bytes.value);
    model = load.model;
    error = load.error;
  }
  std::lock_guard lock(lib.mutex);
  if (!model) {
    // Logged while the failure is being recorded, so repeated requests for a broken model do not
    // fill the log.
    log_error("model \"" + std::string(name) + "\" cannot be loaded: " + error);
    lib.failed.emplace(std::string(name), error);
    return nullptr;
  }
  lib.loaded.emplace(std::string(name), model);
  return model;
}

// Looks only for the file and does not parse it, so find_model can still return null for a name
// that passes.
bool model_file_exists(std::string_view name) {
  return static_cast<bool>(asset_file(file_name(name)));
}

// Forgets failures as well as models, so the next find_model reads the file afresh, even for a
// name that failed before.
void clear_model_cache() {
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  lib.loaded.clear();
  lib.failed.clear();
}

}  // namespace hs
