#include "app/desktop/scene_pass.h"

#include <algorithm>
#include <cstdint>

#include "app/desktop/draw_counts.h"

namespace hs::desktop {
namespace {

constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_normal_matrix;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform vec2 u_uv_offset;
uniform vec2 u_uv_scale;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = mat3(u_normal_matrix) * a_normal;
  v_uv = a_uv * u_uv_scale + u_uv_offset;
  gl_Position = u_projection * u_view * world;
}
)";

constexpr const char* kLitFragment = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
uniform vec4 u_colour;
uniform sampler2D u_texture;
uniform int u_unlit;
uniform vec3 u_light_direction;
uniform vec3 u_light_colour;
uniform vec3 u_ambient;
const int MAX_LOCAL = 4;
uniform int u_local_count;
uniform vec3 u_local_position[MAX_LOCAL];
uniform vec3 u_local_colour[MAX_LOCAL];
uniform float u_local_range[MAX_LOCAL];
uniform vec3 u_local_direction[MAX_LOCAL];
uniform float u_local_cos[MAX_LOCAL];
uniform int u_fog_enabled;
uniform float u_fog_density;
uniform vec3 u_fog_colour;
uniform vec3 u_camera;
uniform int u_shadow_enabled;
uniform mat4 u_shadow_matrix;
uniform sampler2DShadow u_shadow_map;
out vec4 out_colour;
// How much of the sun reaches this point: 1 lit, 0 fully behind a caster.
float sunlight(vec3 n, vec3 to_sun) {
  if (u_shadow_enabled == 0) return 1.0;
  vec4 p = u_shadow_matrix * vec4(v_world, 1.0);
  vec3 c = p.xyz / p.w;
  if (c.z >= 1.0) return 1.0;
  // Grazing surfaces need more slack against self-shadowing.
  float bias = mix(0.0025, 0.0005, clamp(dot(n, to_sun), 0.0, 1.0));
  vec2 texel = 1.0 / vec2(textureSize(u_shadow_map, 0));
  float sum = 0.0;
  for (int x = -1; x <= 1; ++x) {
    for (int y = -1; y <= 1; ++y) {
      sum += texture(u_shadow_map, vec3(c.xy + vec2(x, y) * texel, c.z - bias));
    }
  }
  return sum / 9.0;
}
void main() {
  vec4 base = u_colour * texture(u_texture, v_uv);
  vec3 shade = base.rgb;
  if (u_unlit == 0) {
    vec3 n = normalize(v_normal);
    vec3 to_sun = -normalize(u_light_direction);
    float diffuse = max(dot(n, to_sun), 0.0);
    if (diffuse > 0.0) diffuse *= sunlight(n, to_sun);
    vec3 light = u_ambient + u_light_colour * diffuse;
    for (int i = 0; i < u_local_count; ++i) {
      vec3 to_light = u_local_position[i] - v_world;
      float d = length(to_light);
      vec3 l = to_light / max(d, 1e-4);
      float reach = clamp(1.0 - (d * d) / (u_local_range[i] * u_local_range[i]), 0.0, 1.0);
      float cone = smoothstep(u_local_cos[i], mix(u_local_cos[i], 1.0, 0.2),
                              dot(-l, normalize(u_local_direction[i])));
      if (u_local_cos[i] <= -1.0) cone = 1.0;
      light += u_local_colour[i] * max(dot(n, l), 0.0) * reach * reach * cone;
    }
    shade = base.rgb * light;
  }
  if (u_fog_enabled != 0) {
    float amount = u_fog_density * length(v_world - u_camera);
    float visibility = clamp(exp(-amount * amount), 0.0, 1.0);
    shade = mix(u_fog_colour, shade, visibility);
  }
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

constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 v_far;
uniform vec3 u_camera;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
out vec4 out_colour;
void main() {
  float up = normalize(v_far - u_camera).y;
  vec3 colour = up >= 0.0 ? mix(u_horizon, u_zenith, sqrt(up))
                          : mix(u_horizon, u_ground, sqrt(-up));
  out_colour = vec4(colour, 1.0);
}
)";

}  // namespace

std::unique_ptr<ScenePass> ScenePass::create(std::string& error) {
  auto lit = ShaderProgram::build(kLitVertex, kLitFragment, error);
  if (!lit) {
    error = "lit shader: " + error;
    return nullptr;
  }
  auto sky = ShaderProgram::build(kSkyVertex, kSkyFragment, error);
  if (!sky) {
    error = "sky shader: " + error;
    return nullptr;
  }
  return std::unique_ptr<ScenePass>(new ScenePass(std::move(*lit), std::move(*sky)));
}

ScenePass::ScenePass(ShaderProgram lit, ShaderProgram sky)
    : lit_(std::move(lit)), sky_(std::move(sky)) {
  glGenVertexArrays(1, &empty_vao_);
  // Untextured materials sample this, so one shader serves both.
  Picture white{1, 1, {255, 255, 255, 255}};
  white_ = Texture::from_picture(white);
}

ScenePass::~ScenePass() {
  if (empty_vao_ != 0) glDeleteVertexArrays(1, &empty_vao_);
}

void ScenePass::begin(const CameraView& camera, const Light& light, const Fog& fog) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  view_mirrored_ = determinant3(camera.view) < 0;
  lit_.use();
  lit_.set("u_view", camera.view);
  lit_.set("u_projection", camera.projection);
  lit_.set("u_camera", camera.position);
  lit_.set("u_texture", 0);
  lit_.set("u_light_direction", light.direction);
  lit_.set("u_light_colour", rgb(light.colour));
  lit_.set("u_ambient", rgb(light.ambient));
  const int count = std::min(static_cast<int>(light.local.size()), Light::kMaxLocalLights);
  lit_.set("u_local_count", count);
  for (int i = 0; i < count; ++i) {
    const LocalLight& l = light.local[static_cast<std::size_t>(i)];
    const std::string at = "[" + std::to_string(i) + "]";
    lit_.set("u_local_position" + at, l.position);
    lit_.set("u_local_colour" + at, rgb(l.colour));
    lit_.set("u_local_range" + at, std::max(l.range, 1e-3f));
    lit_.set("u_local_direction" + at, l.direction);
    lit_.set("u_local_cos" + at, l.cos_half_angle);
  }
  lit_.set("u_fog_enabled", fog.enabled ? 1 : 0);
  lit_.set("u_fog_density", fog.density);
  lit_.set("u_fog_colour", rgb(fog.colour));
  lit_.set("u_shadow_enabled", shadow_ != nullptr ? 1 : 0);
  lit_.set("u_shadow_map", 1);
  if (shadow_ != nullptr) {
    lit_.set("u_shadow_matrix", shadow_->world_to_map());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_->depth_texture());
    glActiveTexture(GL_TEXTURE0);
  }
}

void ScenePass::draw(const GpuMesh& mesh, const Mat4& model, const Material& material) {
  lit_.use();
  lit_.set("u_model", model);
  lit_.set("u_normal_matrix", transpose(model.inverse()));
  lit_.set("u_colour", material.colour);
  lit_.set("u_unlit", material.unlit ? 1 : 0);
  lit_.set("u_uv_offset", material.texture_offset);
  lit_.set("u_uv_scale", material.texture_scale);
  const Texture* texture =
      material.texture != nullptr && !material.texture->empty() ? material.texture : &white_;
  texture->bind(0);
  // A mirroring transform (negative scale, or the game's left-handed view) turns the
  // winding around on screen; keep the outside facing out.
  glFrontFace((determinant3(model) < 0) != view_mirrored_ ? GL_CW : GL_CCW);
  const bool translucent = material.colour.a < 1.0f;
  if (translucent) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  }
  glPolygonMode(GL_FRONT_AND_BACK, wireframe_ ? GL_LINE : GL_FILL);
  mesh.draw();
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  if (translucent) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  glFrontFace(GL_CCW);
}

void ScenePass::draw_sky(const CameraView& camera, const SkyGradient& sky) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  sky_.use();
  sky_.set("u_inverse_view_projection", (camera.projection * camera.view).inverse());
  sky_.set("u_camera", camera.position);
  sky_.set("u_zenith", rgb(sky.zenith));
  sky_.set("u_horizon", rgb(sky.horizon));
  sky_.set("u_ground", rgb(sky.ground));
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  draw_counts().add(1);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

}  // namespace hs::desktop
