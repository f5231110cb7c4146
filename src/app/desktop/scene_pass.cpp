/*
 * Draws the lit world and its sky with OpenGL. One pair of shader sources is compiled on demand
 * into variants, picked by surface kind and by the features a draw needs, and cached. begin()
 * stores the camera, light, fog and time and raises a frame counter; the first use of a variant in
 * that frame uploads these shared values, and each draw method adds its own. begin() must
 * therefore come before the draws, and before draw_sky(), which reads the same light, fog and
 * time. The draw methods put fill mode, culling, winding and depth writes back when they finish.
 */
#include "app/desktop/scene_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/desktop/draw_counts.h"
#include "app/desktop/instance_culling.h"
#include "platform/core/log.h"

namespace hs::desktop {
namespace {

// One source for every kind of surface; the variant's defines choose the parts.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
#if defined(KIND_INSTANCED) || defined(KIND_CARD)
layout(location = 3) in vec4 i_place;  // position, scale
layout(location = 4) in vec2 i_turn;   // cosine and sine of the turn
#endif
#if defined(KIND_MODEL)
// Meshes of model files: a colour per vertex and, when skinned, four joints and weights.
layout(location = 3) in vec4 a_colour;
layout(location = 4) in uvec4 a_joints;
layout(location = 5) in vec4 a_weights;
#if SKINNED
const int MAX_JOINTS = 64;
uniform mat4 u_joints[MAX_JOINTS];
#endif
out vec4 v_colour;
#endif
uniform mat4 u_model;
uniform mat4 u_normal_matrix;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform vec2 u_uv_offset;
uniform vec2 u_uv_scale;
uniform vec3 u_camera;
uniform float u_time;
uniform float u_sway;
uniform float u_height;
uniform vec2 u_card_size;
uniform vec3 u_terrain_origin;
uniform vec2 u_terrain_size;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
// How much of the surface shows through the fog. The fog thickens smoothly over hundreds of
// metres, so it is worked out per vertex and interpolated rather than per pixel.
uniform float u_fog_density;
out float v_visibility;
#if defined(KIND_TERRAIN) && DETAIL
// How strongly the ground shows its fine detail: fully at the camera, fading out with
// distance. Linear in distance, so interpolated from the vertices.
uniform float u_detail_distance;
out float v_near;
#endif
#if SHADOW_TAPS > 0
// The sun's map is an orthographic projection, so its coordinates interpolate exactly and
// are worked out per vertex rather than per pixel.
uniform mat4 u_shadow_matrix;
out vec3 v_shadow;
#endif
void main() {
#if defined(KIND_INSTANCED)
  vec3 p = a_position * i_place.w;
  vec3 world = vec3(i_turn.x * p.x - i_turn.y * p.z, p.y, i_turn.y * p.x + i_turn.x * p.z) + i_place.xyz;
  v_normal = vec3(i_turn.x * a_normal.x - i_turn.y * a_normal.z, a_normal.y,
                  i_turn.y * a_normal.x + i_turn.x * a_normal.z);
  // The wind bends the top most; each copy sways in its own phase.
  float bend = clamp(a_position.y / u_height, 0.0, 1.0);
  float phase = dot(i_place.xz, vec2(0.137, 0.071));
  float gust = sin(u_time * 1.3 + phase) * 0.7 + sin(u_time * 2.9 + phase * 1.7) * 0.3;
  world.xz += vec2(0.8, 0.45) * (u_sway * i_place.w * bend * bend * gust);
  v_uv = a_uv;
#elif defined(KIND_CARD)
  vec2 to_eye = u_camera.xz - i_place.xz;
  vec2 f = to_eye / max(length(to_eye), 1e-3);
  vec3 right = vec3(-f.y, 0.0, f.x);
  vec3 world = i_place.xyz + right * (a_position.x * u_card_size.x * i_place.w) +
               vec3(0.0, a_position.y * u_card_size.y * i_place.w, 0.0);
  v_normal = normalize(vec3(f.x, 1.2, f.y));
  v_uv = a_uv;
#elif defined(KIND_MODEL)
  // A skinned vertex is placed in the world by its joints alone, not by u_model.
  vec3 world;
#if SKINNED
  {
    mat4 skin = a_weights.x * u_joints[min(a_joints.x, uint(MAX_JOINTS - 1))] +
                a_weights.y * u_joints[min(a_joints.y, uint(MAX_JOINTS - 1))] +
                a_weights.z * u_joints[min(a_joints.z, uint(MAX_JOINTS - 1))] +
                a_weights.w * u_joints[min(a_joints.w, uint(MAX_JOINTS - 1))];
    world = (skin * vec4(a_position, 1.0)).xyz;
    v_normal = mat3(skin) * a_normal;
  }
#else
  world = (u_model * vec4(a_position, 1.0)).xyz;
  v_normal = mat3(u_normal_matrix) * a_normal;
#endif
  v_uv = a_uv * u_uv_scale + u_uv_offset;
  v_colour = a_colour;
#else
  vec3 world = (u_model * vec4(a_position, 1.0)).xyz;
  v_normal = mat3(u_normal_matrix) * a_normal;
#if defined(KIND_TERRAIN)
  v_uv = (world.xz - u_terrain_origin.xz) / u_terrain_size;
#else
  v_uv = a_uv * u_uv_scale + u_uv_offset;
#endif
#endif
  v_world = world;
  float fog_amount = u_fog_density * length(world - u_camera);
  v_visibility = exp(-fog_amount * fog_amount);
#if defined(KIND_TERRAIN) && DETAIL
  v_near = 1.0 - length(world - u_camera) / u_detail_distance;
#endif
#if SHADOW_TAPS > 0
  v_shadow = (u_shadow_matrix * vec4(world, 1.0)).xyz;
#endif
  gl_Position = u_projection * u_view * vec4(world, 1.0);
}
)";

// Light is a blend of two ambient colours, plus the sun times its shadow, plus the local lights. A
// normal pointing up takes u_ambient, one pointing down u_ground_ambient, a level one half of
// each. A local light fades as (1 - d²/range²)², so at half its range 0.75² = 0.56 remains. Fog is
// mixed in last and covers unlit surfaces too. On terrain the ground map's alpha is not opacity:
// it chooses between the blue and alpha channels of the detail texture.
constexpr const char* kLitFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
uniform vec4 u_colour;
uniform sampler2D u_texture;
uniform int u_unlit;
uniform vec3 u_to_sun;  // unit length
uniform vec3 u_light_colour;
uniform vec3 u_ambient;
uniform vec3 u_ground_ambient;
#if LOCAL_LIGHTS > 0
uniform vec3 u_local_position[LOCAL_LIGHTS];
uniform vec3 u_local_colour[LOCAL_LIGHTS];
uniform float u_local_range[LOCAL_LIGHTS];
uniform vec3 u_local_direction[LOCAL_LIGHTS];
uniform float u_local_cos[LOCAL_LIGHTS];
#endif
uniform int u_fog_enabled;
in float v_visibility;
uniform vec3 u_fog_colour;
uniform vec3 u_camera;
#if defined(KIND_MODEL)
in vec4 v_colour;
#endif
#if defined(KIND_TERRAIN) && DETAIL
uniform sampler2D u_detail;
uniform float u_detail_tile;
in float v_near;
#endif
#if SHADOW_TAPS > 0
in vec3 v_shadow;
uniform sampler2DShadow u_shadow_map;
// How much of the sun reaches this point: 1 lit, 0 fully behind a caster. Each tap is the
// hardware's filtered comparison of four texels.
float sunlight(vec3 n, vec3 to_sun) {
  vec3 c = v_shadow;
  if (c.z >= 1.0) return 1.0;
  // Grazing surfaces need more slack against self-shadowing.
  float bias = mix(0.0025, 0.0005, clamp(dot(n, to_sun), 0.0, 1.0));
  float z = c.z - bias;
#if SHADOW_TAPS == 1
  return texture(u_shadow_map, vec3(c.xy, z));
#else
  vec2 texel = 1.0 / vec2(textureSize(u_shadow_map, 0));
#if SHADOW_TAPS == 4
  float sum = texture(u_shadow_map, vec3(c.xy + vec2(-0.75, -0.75) * texel, z)) +
              texture(u_shadow_map, vec3(c.xy + vec2(0.75, -0.75) * texel, z)) +
              texture(u_shadow_map, vec3(c.xy + vec2(-0.75, 0.75) * texel, z)) +
              texture(u_shadow_map, vec3(c.xy + vec2(0.75, 0.75) * texel, z));
  return sum * 0.25;
#else
  float sum = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y) sum += texture(u_shadow_map, vec3(c.xy + vec2(x, y) * texel, z));
  return sum / 9.0;
#endif
#endif
}
#endif
out vec4 out_colour;
vec3 light_at(vec3 n) {
  vec3 to_sun = u_to_sun;
  float diffuse = max(dot(n, to_sun), 0.0);
#if SHADOW_TAPS > 0
  if (diffuse > 0.0) diffuse *= sunlight(n, to_sun);
#endif
  vec3 light = mix(u_ground_ambient, u_ambient, n.y * 0.5 + 0.5) + u_light_colour * diffuse;
#if LOCAL_LIGHTS > 0
  for (int i = 0; i < LOCAL_LIGHTS; ++i) {
    vec3 to_light = u_local_position[i] - v_world;
    float d = length(to_light);
    vec3 l = to_light / max(d, 1e-4);
    float reach = clamp(1.0 - (d * d) / (u_local_range[i] * u_local_range[i]), 0.0, 1.0);
    float cone = smoothstep(u_local_cos[i], mix(u_local_cos[i], 1.0, 0.2),
                            dot(-l, normalize(u_local_direction[i])));
    if (u_local_cos[i] <= -1.0) cone = 1.0;
    light += u_local_colour[i] * max(dot(n, l), 0.0) * reach * reach * cone;
  }
#endif
  return light;
}
void main() {
#if defined(KIND_TERRAIN)
  vec4 ground = texture(u_texture, v_uv);
  vec3 n = normalize(v_normal);
  vec3 albedo = ground.rgb;
#if DETAIL
  // Fine detail only where it can be seen: near the camera.
  float near = clamp(v_near, 0.0, 1.0);
  if (near > 0.0) {
    vec4 d = texture(u_detail, v_world.xz / u_detail_tile);
    float fine = mix(d.b, d.a, ground.a);
    albedo *= mix(1.0, 0.55 + 0.9 * fine, near);
    n = normalize(n + vec3(d.r - 0.5, 0.0, d.g - 0.5) * (1.4 * near));
  }
#endif
  vec4 base = vec4(albedo * u_colour.rgb, 1.0);
#else
  vec4 base = u_colour * texture(u_texture, v_uv);
#if defined(KIND_MODEL)
  base *= v_colour;
#endif
#if CUT_OUT
  if (base.a < 0.5) discard;
  base.a = 1.0;
#endif
  vec3 n = normalize(v_normal);
#endif
  vec3 shade = base.rgb;
  if (u_unlit == 0) shade = base.rgb * light_at(n);
  if (u_fog_enabled != 0) shade = mix(u_fog_colour, shade, clamp(v_visibility, 0.0, 1.0));
  out_colour = vec4(shade, base.a);
}
)";

// One triangle covering the screen, at the far plane, built from the vertex id.
constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 u_inverse_view_projection;
out vec3 v_far;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = u_inverse_view_projection * vec4(p, 1.0, 1.0);
  v_far = far.xyz / far.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient, the sun's disc and glow, and clouds drifting on the wind (two layers baked
// into one texture), thinning towards the horizon where the haze takes over.
constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 v_far;
uniform vec3 u_camera;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_to_sun;
uniform vec3 u_sun_colour;
uniform sampler2D u_clouds;
uniform float u_time;
uniform float u_cover;
uniform vec3 u_haze;
uniform float u_haze_height;
out vec4 out_colour;
void main() {
  vec3 d = normalize(v_far - u_camera);
  float up = d.y;
  vec3 colour = mix(u_horizon, up >= 0.0 ? u_zenith : u_ground, sqrt(abs(up)));
  // The sun's disc and glow: s to the 600th and 16th powers by squaring, far cheaper per
  // pixel than pow() on a software rasteriser.
  float s = max(dot(d, u_to_sun), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
  float s64 = s16 * s16 * s16 * s16, s512 = s64 * s64 * s64 * s64 * s64 * s64 * s64 * s64;
  colour += u_sun_colour * (s512 * s64 * s16 * s8 * 3.0 + s16 * 0.2);
  if (up > 0.01 && u_cover > 0.0) {
    vec2 p = d.xz / (up + 0.12) * 0.3 + vec2(u_time * 0.003, u_time * 0.001);
    float c = texture(u_clouds, p).r;
    float amount = smoothstep(1.0 - u_cover - 0.1, 1.2 - u_cover, c) * smoothstep(0.01, 0.25, up);
    vec3 cloud = mix(u_horizon, vec3(1.0), 0.55) * (0.7 + 0.35 * c) + u_sun_colour * (0.15 * s);
    colour = mix(colour, cloud, amount);
  }
  // The fog lies over the land up to the horizon and a little above it, so the farthest
  // hills melt into the haze instead of ending in a hard edge against a clear sky.
  if (u_haze_height > 0.0) colour = mix(u_haze, colour, smoothstep(-0.02, u_haze_height, up));
  out_colour = vec4(colour, 1.0);
}
)";

// The result becomes SHADOW_TAPS in the shaders. 0 removes the shadow code altogether, 1 and 4
// have branches of their own, and any other count falls into the 3 x 3 loop that divides by nine,
// so a new filter needs a shader branch as well.
int taps(ShadowFilter f) {
  switch (f) {
    case ShadowFilter::off:
      return 0;
    case ShadowFilter::single:
      return 1;
    case ShadowFilter::four:
      return 4;
    case ShadowFilter::nine:
      return 9;
  }
  return 0;
}

// Tiling value noise over a wrapped lattice, four octaves, stretched to reach its extremes;
// `x`, `y` in texels of a kCloudPeriod-wide tile.
constexpr int kCloudPeriod = 128;

// Adds octaves with 4, 8, 16 and 32 lattice cells across the tile. Each period fits the tile a
// whole number of times, so moving by kCloudPeriod meets the same lattice values and the edges
// join.
float cloud_noise(float x, float y) {
  // Hashes a lattice corner to a fixed value from 0 to 1. The double remainder also wraps negative
  // corners: -1 with period 4 becomes 3. Mixing in the period gives the octaves different
  // patterns, and unsigned arithmetic lets the products overflow without harm.
  auto lattice = [](int lx, int ly, int period) {
    std::uint32_t h = static_cast<std::uint32_t>((lx % period + period) % period) * 73856093u ^
                      static_cast<std::uint32_t>((ly % period + period) % period) * 19349663u ^
                      static_cast<std::uint32_t>(period) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
  };
  float v = 0, weight = 0.5f, total = 0;
  for (int period = 4; period <= 32; period *= 2) {
    // For period 4 the scale is 4 / 128, so a lattice cell is 32 texels wide; for period 32 it is
    // 4 texels.
    const float scale = static_cast<float>(period) / static_cast<float>(kCloudPeriod);
    const float fx = x * scale, fy = y * scale;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
    // Eases the blend so that its slope is zero at the lattice lines, which would otherwise show
    // as creases.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = lattice(ix, iy, period), b = lattice(ix + 1, iy, period),
                c = lattice(ix, iy + 1, period), e = lattice(ix + 1, iy + 1, period);
    v += weight * ((a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + e * tx) * ty);
    // The weights 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375, so the sum has to be divided by
    // the total to span 0 to 1.
    total += weight;
    weight *= 0.5f;
  }
  // Averaged octaves crowd round the middle, clouds need their extremes.
  return std::clamp((v / total - 0.5f) * 2.4f + 0.5f, 0.0f, 1.0f);
}

// The cloud shapes: a broad layer and a finer one at twice its frequency, shifted, in one
// texture. A texture lookup is the sky's dearest step on a software rasteriser; baked
// together, the two layers cost one lookup per pixel instead of two.
Picture cloud_picture() {
  // At twice the noise period, the broad layer, read at half steps, covers one full tile and the
  // fine layer two. Both therefore end on a tile edge and the texture can repeat.
  constexpr int kSide = kCloudPeriod * 2;
  Picture p{kSide, kSide,
            std::vector<std::uint8_t>(static_cast<std::size_t>(kSide) * kSide * 4, 255)};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
      const float broad = cloud_noise(fx * 0.5f, fy * 0.5f);
      const float fine = cloud_noise(fx + 47, fy + 91);
      // The shares add up to 1 and both layers stay within 0 to 1, so the byte cannot overflow.
      // Broad 0.8 and fine 0.4 give 0.66, stored as 168.
      const auto byte = static_cast<std::uint8_t>((broad * 0.65f + fine * 0.35f) * 255);
      const std::size_t at = (static_cast<std::size_t>(y) * kSide + x) * 4;
      // Alpha keeps the 255 the picture was filled with; the sky shader reads just the red
      // channel.
      p.rgba[at] = p.rgba[at + 1] = p.rgba[at + 2] = byte;
    }
  return p;
}

// A card one unit wide and tall, standing on its foot, its picture upright.
MeshGeometry card_geometry() {
  // The card shader takes x and y from here as factors for the card's width and height and
  // computes its own normal. v is 0 at the foot, the opposite of make_quad().
  MeshGeometry g;
  const Vec3 n{0, 0, 1};
  g.vertices = {{{-0.5f, 0, 0}, n, {0, 0}},
                {{0.5f, 0, 0}, n, {1, 0}},
                {{0.5f, 1, 0}, n, {1, 1}},
                {{-0.5f, 1, 0}, n, {0, 1}}};
  g.indices = {0, 1, 2, 0, 2, 3};
  return g;
}

}  // namespace

// Needs a current GL context. Returns null with the reason in `error` when either the sky shader
// or the plain lit shader cannot be built.
std::unique_ptr<ScenePass> ScenePass::create(std::string& error) {
  auto sky = ShaderProgram::build(kSkyVertex, kSkyFragment, error);
  if (!sky) {
    error = "sky shader: " + error;
    return nullptr;
  }
  std::unique_ptr<ScenePass> pass(new ScenePass(std::move(*sky), error));
  // Every surface needs the plain mesh variant; build it now so a broken driver says so
  // at start rather than with a black world.
  pass->filter_ = ShadowFilter::off;
  if (!pass->use(Kind::mesh)) {
    error = "lit shader: " + error;
    return nullptr;
  }
  error.clear();
  return pass;
}

ScenePass::ScenePass(ShaderProgram sky, std::string& /*error*/)
    : sky_(std::move(sky)), card_(card_geometry()) {
  // The sky triangle has no vertex attributes, but a core profile context still refuses to draw
  // without a bound vertex array.
  glGenVertexArrays(1, &empty_vao_);
  // Untextured materials sample this, so one shader serves both.
  Picture white{1, 1, {255, 255, 255, 255}};
  white_ = Texture::from_picture(white);
  clouds_ = Texture::from_picture(cloud_picture());
  // The sky's cloud coordinates drift with time and leave the 0 to 1 range, so the texture has to
  // wrap.
  clouds_.set_repeat();
  // The cloud shapes are soft and fade out towards the horizon, where the sky squeezes
  // them: plain filtering is enough and much cheaper per pixel than blending mipmaps.
  clouds_.set_without_mipmaps();
}

ScenePass::~ScenePass() {
  if (empty_vao_ != 0) glDeleteVertexArrays(1, &empty_vao_);
}

// Text put in front of both lit sources. The #version line must come first in a shader, which is
// why those sources carry none while the sky shaders have their own.
std::string ScenePass::VariantKey::header() const {
  // Indexed by the numeric value of Kind, so the order here must match the enum.
  static constexpr const char* kKinds[] = {"KIND_MESH", "KIND_INSTANCED", "KIND_CARD",
                                           "KIND_TERRAIN", "KIND_MODEL"};
  auto define = [](const char* name, int value) {
    // Switches are written as 0 or 1 rather than left out, because the sources test them with #if,
    // and GLSL does not accept an undefined name there. The kinds are tested with defined().
    return std::string("#define ") + name + " " + std::to_string(value) + "\n";
  };
  return std::string("#version 330 core\n#define ") + kKinds[static_cast<int>(kind)] + "\n" +
         define("SHADOW_TAPS", shadow_taps) + define("CUT_OUT", cut_out ? 1 : 0) +
         define("DETAIL", detail ? 1 : 0) + define("SKINNED", skinned ? 1 : 0) +
         define("LOCAL_LIGHTS", local_lights);
}

// Finds or builds the variant for the current filter, detail and light count, makes it the active
// program and brings its frame values up to date. Returns null if it does not build; the draw
// methods then skip the surface.
ShaderProgram* ScenePass::use(Kind kind, bool cut_out, bool skinned) {
  // The software rasteriser runs every side of a branch and every pass of a loop it can
  // bound, so what a surface does not need is compiled out rather than skipped at run time.
  const VariantKey key{kind,
                       taps(filter_),
                       cut_out,
                       kind == Kind::terrain && detail_,
                       kind == Kind::model && skinned,
                       std::min(static_cast<int>(light_.local.size()), Light::kMaxLocalLights)};
  // Detail counts for terrain alone and skinning for models alone, so other kinds do not compile
  // duplicates that differ in a switch they ignore. Terrain with the four-tap filter, detail and
  // two local lights gets SHADOW_TAPS 4, CUT_OUT 0, DETAIL 1, SKINNED 0 and LOCAL_LIGHTS 2.
  auto found = variants_.find(key);
  if (found == variants_.end()) {
    const std::string header = key.header();
    std::string error;
    auto program = ShaderProgram::build(header + kLitVertex, header + kLitFragment, error);
    std::unique_ptr<Variant> variant;
    if (program) {
      variant = std::make_unique<Variant>(Variant{std::move(*program), 0});
    } else {
      log_error("renderer: a shader variant does not build: " + error);
    }
    // A failed build is stored as null, so it is logged once instead of being compiled again at
    // every draw.
    found = variants_.emplace(key, std::move(variant)).first;
  }
  if (!found->second) return nullptr;
  Variant& v = *found->second;
  v.program.use();
  // Uniforms belong to the program object and survive switching to another one, so a single upload
  // per frame and variant is enough.
  if (v.frame != frame_) {
    v.frame = frame_;
    set_frame_uniforms(v.program);
  }
  return &v.program;
}

// Expects `p` to be the active program, as use() leaves it.
void ScenePass::set_frame_uniforms(ShaderProgram& p) {
  p.set("u_view", camera_.view);
  p.set("u_projection", camera_.projection);
  p.set("u_camera", camera_.position);
  p.set("u_time", time_);
  // Texture units are fixed: 0 for the surface's picture, 1 for the shadow map, 2 for the ground
  // detail. They must agree with the binds in begin() and in the draw methods.
  p.set("u_texture", 0);
  p.set("u_detail", 2);
  // The light's direction is the way the light travels; the shader wants the unit vector back
  // towards the sun.
  p.set("u_to_sun", -light_.direction.normalized());
  p.set("u_light_colour", rgb(light_.colour));
  p.set("u_ambient", rgb(light_.ambient));
  p.set("u_ground_ambient", rgb(light_.ground_ambient));
  // The same limit as in the variant key, so the loop fills exactly the LOCAL_LIGHTS elements the
  // shader declares.
  const int count = std::min(static_cast<int>(light_.local.size()), Light::kMaxLocalLights);
  for (int i = 0; i < count; ++i) {
    const LocalLight& l = light_.local[static_cast<std::size_t>(i)];
    const std::string at = "[" + std::to_string(i) + "]";
    p.set("u_local_position" + at, l.position);
    p.set("u_local_colour" + at, rgb(l.colour));
    // The shader divides by the squared range, so zero must not get through.
    p.set("u_local_range" + at, std::max(l.range, 1e-3f));
    p.set("u_local_direction" + at, l.direction);
    // A value of -1 or less switches the cone off and the light shines all round. At 0.866, a half
    // angle of 30 degrees, the edge softens between 0.866 and 0.893.
    p.set("u_local_cos" + at, l.cos_half_angle);
  }
  p.set("u_fog_enabled", fog_.enabled ? 1 : 0);
  // Visibility is exp(-(density x distance)²): at density 0.01 about 78% of a surface's colour is
  // left at 50 m and 37% at 100 m.
  p.set("u_fog_density", fog_.density);
  p.set("u_fog_colour", rgb(fog_.colour));
  p.set("u_shadow_map", 1);
  if (shadow_ != nullptr) p.set("u_shadow_matrix", shadow_->world_to_map());
}

// Raising the counter makes every variant's uploaded values stale. The shadow map has to be set
// before this call, because its texture is bound here for the whole frame.
void ScenePass::begin(const CameraView& camera, const Light& light, const Fog& fog, float time) {
  ++frame_;
  camera_ = camera;
  light_ = light;
  fog_ = fog;
  time_ = time;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // A negative determinant means the view flips handedness; it is kept for set_winding(), which
  // needs it at each draw.
  view_mirrored_ = determinant3(camera.view) < 0;
  if (shadow_ != nullptr) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_->depth_texture());
    // Unit 0 is made active again so that later texture calls do not replace the shadow map.
    glActiveTexture(GL_TEXTURE0);
  }
}

// Two mirrorings cancel out. Under a mirrored view an ordinary model gets GL_CW, while a model
// scaled by -1 along one axis gets GL_CCW again.
void ScenePass::set_winding(const Mat4& model) {
  // A mirroring transform (negative scale, or the game's left-handed view) turns the
  // winding around on screen; keep the outside facing out.
  glFrontFace((determinant3(model) < 0) != view_mirrored_ ? GL_CW : GL_CCW);
}

void ScenePass::draw(const GpuMesh& mesh, const Mat4& model, const Material& material) {
  if (ShaderProgram* p = use(Kind::mesh)) draw_surface(*p, mesh, model, material);
}

// Falls back to the unskinned variant, placed by `model`, when the mesh has no skin or no joints
// are given.
void ScenePass::draw_model(const GpuMesh& mesh, const Mat4& model, const Material& material,
                           std::span<const Mat4> joints) {
  const bool skinned = mesh.skinned() && !joints.empty();
  ShaderProgram* p = use(Kind::model, false, skinned);
  if (p == nullptr) return;
  // Joints beyond kMaxJoints are dropped. That limit must not exceed the 64 matrices declared in
  // the vertex shader, which clamps joint indices to 63.
  if (skinned) p->set("u_joints", joints.first(std::min(joints.size(), kMaxJoints)));
  // The joints already hold the body's place; the winding follows the body's own transform.
  draw_surface(*p, mesh, model, material);
}

// The common end of draw() and draw_model(); `p` must already be active through use().
void ScenePass::draw_surface(ShaderProgram& p, const GpuMesh& mesh, const Mat4& model,
                             const Material& material) {
  p.set("u_model", model);
  // The inverse transpose keeps normals perpendicular under uneven scaling: stretching x by 2 must
  // shrink a normal's x by half. The shader normalizes the result.
  p.set("u_normal_matrix", transpose(model.inverse()));
  p.set("u_colour", material.colour);
  p.set("u_unlit", material.unlit ? 1 : 0);
  p.set("u_uv_offset", material.texture_offset);
  p.set("u_uv_scale", material.texture_scale);
  const Texture* texture =
      material.texture != nullptr && !material.texture->empty() ? material.texture : &white_;
  texture->bind(0);
  set_winding(model);
  // Decided by the material's alpha alone; a texture's own alpha does not turn blending on.
  // Translucent surfaces are still depth-tested but write no depth, so they do not hide things
  // drawn after them. Blending depends on order, so callers should draw them after the opaque
  // ones.
  const bool translucent = material.colour.a < 1.0f;
  if (translucent) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  }
  glPolygonMode(GL_FRONT_AND_BACK, wireframe_ ? GL_LINE : GL_FILL);
  mesh.draw();
  // Polygon mode is global state; left on lines, it would turn later drawing into wireframe too.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  if (translucent) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  glFrontFace(GL_CCW);
}

// Draws `count` copies of a mesh in one call. The instance buffer supplies a position, a scale and
// the cosine and sine of a turn about Y per copy, and these replace the model matrix. Cut-out
// pixels are discarded rather than blended, so copies still write depth and need no sorting.
void ScenePass::draw_instances(const GpuMesh& mesh, GLuint instances, int count,
                               const InstancedLook& look) {
  if (count <= 0) return;
  ShaderProgram* p = use(Kind::instanced, look.cut_out);
  if (p == nullptr) return;
  p->set("u_colour", look.colour);
  p->set("u_unlit", 0);
  // Sway grows with the square of the height. With sway 0.2, scale 1.5 and a full gust, a vertex
  // halfway up moves by 0.2 x 1.5 x 0.25 = 0.075 times the wind vector, and the top by four times
  // that.
  p->set("u_sway", look.sway);
  // The shader divides by this height, so it is kept above zero.
  p->set("u_height", std::max(look.height, 0.01f));
  (look.texture != nullptr && !look.texture->empty() ? look.texture : &white_)->bind(0);
  // Copies are turned and scaled but not mirrored, so the view alone decides the winding. Instance
  // scales must be positive for this to hold.
  set_winding(Mat4::identity());
  // Cut-out leaves and blades are cards seen from both sides.
  if (look.cut_out) glDisable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, wireframe_ ? GL_LINE : GL_FILL);
  mesh.draw_instanced(instances, count);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

// Draws flat stand-up pictures that the vertex shader turns about the vertical axis to face the
// camera, ignoring the turn stored per instance. A card_size of 4 x 6 with an instance scale of
// 0.5 gives a card 2 wide and 3 tall.
void ScenePass::draw_cards(GLuint instances, int count, const InstancedLook& look) {
  if (count <= 0) return;
  ShaderProgram* p = use(Kind::card, true);
  if (p == nullptr) return;
  p->set("u_colour", look.colour);
  p->set("u_unlit", 0);
  p->set("u_card_size", look.card_size);
  (look.texture != nullptr && !look.texture->empty() ? look.texture : &white_)->bind(0);
  // With culling off the winding has no effect, so set_winding() is not needed here.
  glDisable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, wireframe_ ? GL_LINE : GL_FILL);
  card_.draw_instanced(instances, count);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_CULL_FACE);
}

void ScenePass::draw_terrain(const GpuMesh& mesh, const TerrainLook& look, Color tint) {
  // No detail at all, rather than one faded to nothing, when the quality leaves it out.
  detail_ = look.detail != nullptr && look.detail_distance > 0;
  // use() reads detail_ for the variant key, so it has to be decided before this call.
  ShaderProgram* p = use(Kind::terrain);
  if (p == nullptr) return;
  const Mat4 model = translation(look.origin);
  p->set("u_model", model);
  // The terrain is moved but never turned or scaled, so its normals stay as they are.
  p->set("u_normal_matrix", Mat4::identity());
  p->set("u_colour", tint);
  p->set("u_unlit", 0);
  p->set("u_terrain_origin", look.origin);
  // The ground map is placed by world position, (position - origin) / size, and the mesh's own uv
  // is ignored. For a terrain 512 wide starting at x = -256, the point x = 0 reads the middle of
  // the map.
  p->set("u_terrain_size", look.size);
  // The detail texture repeats every detail_tile units of world distance, independently of the
  // terrain's size.
  p->set("u_detail_tile", look.detail_tile);
  // Detail fades in a straight line to nothing at this distance: with 40, a point 10 away keeps
  // 75% of it. The floor avoids a division by zero.
  p->set("u_detail_distance", std::max(look.detail_distance, 0.01f));
  (look.colour_map != nullptr ? look.colour_map : &white_)->bind(0);
  if (detail_) look.detail->bind(2);
  set_winding(model);
  glPolygonMode(GL_FRONT_AND_BACK, wireframe_ ? GL_LINE : GL_FILL);
  mesh.draw();
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glFrontFace(GL_CCW);
  // Binding the detail may have left unit 2 active; code that follows expects unit 0.
  glActiveTexture(GL_TEXTURE0);
}

// Fills the pixels where nothing nearer has been drawn. Calling it after the opaque world saves
// shading sky that would be covered anyway; translucent surfaces belong after it, since they leave
// no depth to protect them.
void ScenePass::draw_sky(const CameraView& camera, const SkyGradient& sky) {
  glEnable(GL_DEPTH_TEST);
  // The triangle lies exactly at depth 1, the usual cleared value, so a strict less-than test
  // would reject it everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  sky_.use();
  // Takes the screen corners on the far plane back into the world. The fragment shader subtracts
  // the camera position to get each pixel's viewing direction.
  sky_.set("u_inverse_view_projection", (camera.projection * camera.view).inverse());
  sky_.set("u_camera", camera.position);
  sky_.set("u_zenith", rgb(sky.zenith));
  sky_.set("u_horizon", rgb(sky.horizon));
  sky_.set("u_ground", rgb(sky.ground));
  sky_.set("u_to_sun", (light_.direction * -1.0f).normalized());
  sky_.set("u_sun_colour", rgb(light_.colour));
  sky_.set("u_clouds", 0);
  sky_.set("u_time", time_);
  // More cover lowers the noise level at which clouds appear: at 0.5 they build up between 0.4 and
  // 0.7. At 0 the shader skips the texture lookup.
  sky_.set("u_cover", sky.cloud_cover);
  // Thicker fog climbs higher up the sky.
  sky_.set("u_haze", rgb(fog_.colour));
  // Density 0.01 gives a haze height of 0.14, 0.001 is raised to 0.04 and 0.05 is capped at 0.3.
  // Zero switches the haze off in the shader.
  sky_.set("u_haze_height", fog_.enabled ? std::clamp(fog_.density * 14.0f, 0.04f, 0.3f) : 0.0f);
  clouds_.bind(0);
  glBindVertexArray(empty_vao_);
  // Vertex ids 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), one triangle large enough to
  // contain the whole screen.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // This draw does not go through GpuMesh, so it is added to the count here.
  draw_counts().add(1);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

}  // namespace hs::desktop
