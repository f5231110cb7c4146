/*
 * Draws particles as textured quads that face the camera. Each call expands the billboards into
 * world-space triangles on the CPU, streams them to the GPU and draws them together with one
 * texture and one blend mode. A soft spot built at construction stands in when the caller gives no
 * usable texture. Blending, depth writes and culling end at fixed values, not at whatever the
 * caller had set.
 */
#include "app/desktop/particle_pass.h"

#include <cmath>
#include <cstddef>

namespace hs::desktop {
namespace {

constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
uniform mat4 u_view;
uniform mat4 u_projection;
out vec3 v_world;
out vec2 v_uv;
out vec4 v_colour;
void main() {
  v_world = a_position;
  v_uv = a_uv;
  v_colour = a_colour;
  gl_Position = u_projection * u_view * vec4(a_position, 1.0);
}
)";

// Fog leaves exp(-(density * distance)^2) of the colour: density 0.02 at 50 metres gives exp(-1),
// about 37%.
constexpr const char* kParticleFragment = R"(#version 330 core
in vec3 v_world;
in vec2 v_uv;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform int u_fog_enabled;
uniform float u_fog_density;
uniform vec3 u_fog_colour;
uniform vec3 u_camera;
uniform int u_additive;
out vec4 out_colour;
void main() {
  vec4 colour = v_colour * texture(u_texture, v_uv);
  if (u_fog_enabled != 0) {
    float amount = u_fog_density * length(v_world - u_camera);
    float visibility = clamp(exp(-amount * amount), 0.0, 1.0);
    // Additive light fades out in fog; blended particles take the fog colour.
    if (u_additive != 0) colour.rgb *= visibility;
    else colour.rgb = mix(u_fog_colour, colour.rgb, visibility);
  }
  out_colour = colour;
}
)";

// A 64x64 white spot whose alpha falls off smoothly towards the rim.
Picture soft_spot_picture() {
  constexpr int kSide = 64;
  constexpr float kSideF = kSide;
  Picture p{kSide, kSide,
            std::vector<std::uint8_t>(static_cast<std::size_t>(kSide) * kSide * 4, 255)};
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / kSideF * 2 - 1,
                  dy = (static_cast<float>(y) + 0.5f) / kSideF * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      // With s = 1 - r this is s * s * (3 - 2s), level at both the centre and the rim. Halfway
      // out, r = 0.5 gives 0.5, stored as 128; the corners beyond the circle get zero.
      const float a = r >= 1 ? 0 : (1 - r) * (1 - r) * (3 - 2 * (1 - r));
      p.rgba[(y * kSide + x) * 4 + 3] = static_cast<std::uint8_t>(std::lround(a * 255));
    }
  }
  return p;
}

}  // namespace

std::unique_ptr<ParticlePass> ParticlePass::create(std::string& error) {
  auto program = ShaderProgram::build(kParticleVertex, kParticleFragment, error);
  if (!program) {
    error = "particle shader: " + error;
    return nullptr;
  }
  return std::unique_ptr<ParticlePass>(new ParticlePass(std::move(*program)));
}

ParticlePass::ParticlePass(ShaderProgram program)
    : program_(std::move(program)),
      buffer_(sizeof(ParticleVertex), {{0, 3, offsetof(ParticleVertex, position)},
                                       {1, 2, offsetof(ParticleVertex, uv)},
                                       {2, 4, offsetof(ParticleVertex, colour)}}) {
  soft_spot_ = Texture::from_picture(soft_spot_picture());
}

void ParticlePass::draw(const CameraView& camera, const Fog& fog,
                        std::span<const Billboard> particles, const Texture* texture,
                        BlendMode blend) {
  // Returning here leaves the GL state untouched.
  if (particles.empty()) return;
  // The view matrix's first two rows are the camera's right and up in world space.
  const Vec3 right{camera.view.at(0, 0), camera.view.at(0, 1), camera.view.at(0, 2)};
  const Vec3 up{camera.view.at(1, 0), camera.view.at(1, 1), camera.view.at(1, 2)};
  vertices_.clear();
  for (const Billboard& b : particles) {
    const float half = b.size / 2;
    const float rad = b.rotation_degrees * kDeg2Rad;
    // Turns the camera's axes within the screen plane: at 90 degrees r points along up and u along
    // minus right.
    Vec3 r = (right * std::cos(rad) + up * std::sin(rad)) * half;
    Vec3 u = (up * std::cos(rad) - right * std::sin(rad)) * half;
    if (b.stretch > 1) {
      // Falling straight down, seen side on.
      r = right * half;
      // World up replaces camera up, and the rotation is ignored. Size 0.1 with stretch 30 gives a
      // streak 0.1 wide and 3 tall.
      u = Vec3{0, half * b.stretch, 0};
    }
    // Corners run round the quad from the lower left; v is 1 at the bottom because pictures store
    // their top row first.
    const ParticleVertex corners[4] = {{b.position - r - u, {0, 1}, b.colour},
                                       {b.position + r - u, {1, 1}, b.colour},
                                       {b.position + r + u, {1, 0}, b.colour},
                                       {b.position - r + u, {0, 0}, b.colour}};
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(corners[i]);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  if (blend == BlendMode::additive) {
    // The background is kept whole and light is added to it, so the order of additive particles
    // does not matter.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  } else {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  program_.use();
  program_.set("u_view", camera.view);
  program_.set("u_projection", camera.projection);
  program_.set("u_camera", camera.position);
  program_.set("u_texture", 0);
  program_.set("u_fog_enabled", fog.enabled ? 1 : 0);
  program_.set("u_fog_density", fog.density);
  program_.set("u_fog_colour", rgb(fog.colour));
  program_.set("u_additive", blend == BlendMode::additive ? 1 : 0);
  (texture != nullptr && !texture->empty() ? texture : &soft_spot_)->bind(0);
  buffer_.draw_triangles(vertices_.data(), vertices_.size());
  // Depth writes must come back on, or later meshes would leave no depth and a depth clear would
  // do nothing.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

}  // namespace hs::desktop
