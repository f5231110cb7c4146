#include "app/desktop/shadow_map.h"

#include <algorithm>
#include <cmath>

namespace hs::desktop {
namespace {

constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
uniform mat4 u_light_model;
void main() { gl_Position = u_light_model * vec4(a_position, 1.0); }
)";

constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// A skinned body is placed in the world by its joints, as in the lit pass, so its shadow
// runs and falls with it.
constexpr const char* kSkinnedDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 4) in uvec4 a_joints;
layout(location = 5) in vec4 a_weights;
const int MAX_JOINTS = 64;
uniform mat4 u_joints[MAX_JOINTS];
uniform mat4 u_light;
void main() {
  mat4 skin = a_weights.x * u_joints[min(a_joints.x, uint(MAX_JOINTS - 1))] +
              a_weights.y * u_joints[min(a_joints.y, uint(MAX_JOINTS - 1))] +
              a_weights.z * u_joints[min(a_joints.z, uint(MAX_JOINTS - 1))] +
              a_weights.w * u_joints[min(a_joints.w, uint(MAX_JOINTS - 1))];
  gl_Position = u_light * (skin * vec4(a_position, 1.0));
}
)";

constexpr const char* kInstancedDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 i_place;
layout(location = 4) in vec2 i_turn;
uniform mat4 u_light;
uniform float u_time;
uniform float u_sway;
uniform float u_height;
void main() {
  vec3 p = a_position * i_place.w;
  vec3 world = vec3(i_turn.x * p.x - i_turn.y * p.z, p.y, i_turn.y * p.x + i_turn.x * p.z) + i_place.xyz;
  float bend = clamp(a_position.y / u_height, 0.0, 1.0);
  float phase = dot(i_place.xz, vec2(0.137, 0.071));
  float gust = sin(u_time * 1.3 + phase) * 0.7 + sin(u_time * 2.9 + phase * 1.7) * 0.3;
  world.xz += vec2(0.8, 0.45) * (u_sway * i_place.w * bend * bend * gust);
  gl_Position = u_light * vec4(world, 1.0);
}
)";

// How far behind the focus the sun's eye sits, and how deep its view reaches: tall
// casters (trees, rocks) well outside the square still throw shadows into it.
constexpr float kSunDistance = 300;
constexpr float kSunDepth = 600;

GLuint bound_framebuffer() {
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  return static_cast<GLuint>(bound);
}

// Binds a framebuffer for a while and puts back the one the frame is drawn into.
struct FramebufferBinding {
  explicit FramebufferBinding(GLuint framebuffer) : previous(bound_framebuffer()) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  }
  ~FramebufferBinding() { glBindFramebuffer(GL_FRAMEBUFFER, previous); }
  GLuint previous;
};

}  // namespace

std::unique_ptr<ShadowMap> ShadowMap::create(int size, std::string& error) {
  auto program = ShaderProgram::build(kDepthVertex, kDepthFragment, error);
  if (!program) {
    error = "shadow shader: " + error;
    return nullptr;
  }
  auto instanced = ShaderProgram::build(kInstancedDepthVertex, kDepthFragment, error);
  if (!instanced) {
    error = "shadow shader for copies: " + error;
    return nullptr;
  }
  auto skinned = ShaderProgram::build(kSkinnedDepthVertex, kDepthFragment, error);
  if (!skinned) {
    error = "shadow shader for skinned bodies: " + error;
    return nullptr;
  }
  std::unique_ptr<ShadowMap> map(
      new ShadowMap(std::move(*program), std::move(*instanced), std::move(*skinned), size));
  GLenum status = 0;
  {
    FramebufferBinding bind(map->framebuffer_);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  }
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    error =
        "the driver cannot render shadow maps (framebuffer status " + std::to_string(status) + ")";
    return nullptr;
  }
  return map;
}

ShadowMap::ShadowMap(ShaderProgram program, ShaderProgram instanced, ShaderProgram skinned,
                     int size)
    : program_(std::move(program)),
      instanced_(std::move(instanced)),
      skinned_(std::move(skinned)),
      size_(size) {
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Outside the map nothing is in shadow.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float far_border[4] = {1, 1, 1, 1};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, far_border);
  // Hardware comparison gives smoothed edges from four samples per lookup.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &framebuffer_);
  FramebufferBinding bind(framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
}

ShadowMap::~ShadowMap() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &depth_);
}

void ShadowMap::begin(Vec3 direction, Vec3 focus, float radius) {
  const Vec3 dir = direction.normalized();
  // Any up that is not parallel to the sun's direction.
  const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  const Mat4 view = look_at(focus - dir * kSunDistance, focus, up);
  light_view_projection_ = ortho(radius, radius, 0.1f, kSunDepth) * view;
  // Clip space -1..1 to texture space 0..1.
  const Mat4 to_texture = translation({0.5f, 0.5f, 0.5f}) * scaling({0.5f, 0.5f, 0.5f});
  world_to_map_ = to_texture * light_view_projection_;

  // The frame may be drawn into the window or into an off-screen target: come back to it.
  previous_framebuffer_ = bound_framebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_, size_);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Casters are drawn without culling so thin and open shapes still cast; the slope
  // offset keeps lit surfaces from shadowing themselves.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  program_.use();
}

void ShadowMap::draw_caster(const GpuMesh& mesh, const Mat4& model) {
  program_.use();
  program_.set("u_light_model", light_view_projection_ * model);
  mesh.draw();
}

void ShadowMap::draw_skinned_caster(const GpuMesh& mesh, std::span<const Mat4> joints) {
  if (!mesh.skinned() || joints.empty()) return;
  skinned_.use();
  skinned_.set("u_light", light_view_projection_);
  skinned_.set("u_joints", joints.first(std::min<std::size_t>(joints.size(), kMaxJoints)));
  mesh.draw();
}

void ShadowMap::draw_instanced_casters(const GpuMesh& mesh, GLuint instances, int count, float sway,
                                       float height, float time) {
  if (count <= 0) return;
  instanced_.use();
  instanced_.set("u_light", light_view_projection_);
  instanced_.set("u_time", time);
  instanced_.set("u_sway", sway);
  instanced_.set("u_height", std::max(height, 0.01f));
  mesh.draw_instanced(instances, count);
}

void ShadowMap::end(int viewport_width, int viewport_height) {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, previous_framebuffer_);
  glViewport(0, 0, viewport_width, viewport_height);
  glEnable(GL_CULL_FACE);
}

}  // namespace hs::desktop
