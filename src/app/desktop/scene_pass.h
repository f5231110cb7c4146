#pragma once
// The 3D pass: a sky gradient behind everything, then lit, fogged meshes. Lighting is
// one directional light plus ambient; fog is exponential-squared in eye distance, the
// kind the game's environments use (snow, forest and desert each set density and colour).
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/gl_math.h"
#include "app/desktop/gl_program.h"
#include "app/desktop/gpu_mesh.h"
#include "app/desktop/shadow_map.h"
#include "app/desktop/texture.h"

namespace hs::desktop {

struct Fog {
  bool enabled = false;
  float density = 0.01f;
  Color colour{0.5f, 0.5f, 0.5f};
};

// A point light, or a spot light when `cos_half_angle` is above -1 (muzzle flashes,
// torches). Its reach fades smoothly to nothing at `range`.
struct LocalLight {
  Vec3 position;
  Color colour;  // already multiplied by the intensity
  float range = 10;
  Vec3 direction{0, 0, 1};
  float cos_half_angle = -1;
};

// The sun, the ambient light, and up to kMaxLocalLights local lights (more are ignored).
struct Light {
  static constexpr int kMaxLocalLights = 4;
  Vec3 direction{-0.4f, -1.0f, -0.3f};  // the way the light travels
  Color colour{1.0f, 0.96f, 0.9f};
  Color ambient{0.35f, 0.38f, 0.42f};
  std::vector<LocalLight> local;
};

struct SkyGradient {
  Color zenith{0.25f, 0.45f, 0.8f};
  Color horizon{0.75f, 0.82f, 0.9f};
  Color ground{0.35f, 0.33f, 0.3f};
};

struct CameraView {
  Mat4 view;
  Mat4 projection;
  Vec3 position;
};

struct Material {
  Color colour = Color::white();
  const Texture* texture = nullptr;  // multiplied with the colour when set
  Vec2 texture_offset{0, 0};         // scrolled textures (water, sky strips)
  Vec2 texture_scale{1, 1};
  bool unlit = false;  // muzzle flashes, particles: ignore the light
};

class ScenePass {
 public:
  // Null on failure with the shader compiler's text in `error`. Needs a current context.
  static std::unique_ptr<ScenePass> create(std::string& error);
  ~ScenePass();
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;

  // Sets the camera, light and fog for the meshes that follow.
  void begin(const CameraView& camera, const Light& light, const Fog& fog);
  void draw(const GpuMesh& mesh, const Mat4& model, const Material& material);
  // Fills every pixel that no mesh covers. Draw it after the opaque meshes (depth test
  // keeps it behind them) or first; it writes no depth.
  void draw_sky(const CameraView& camera, const SkyGradient& sky);

  // The sun's shadow map for the meshes that follow the next begin(); null: no shadows.
  void set_shadow(const ShadowMap* map) { shadow_ = map; }

  // Wireframe shows the triangles of the meshes; the sky is never drawn as lines.
  void set_wireframe(bool on) { wireframe_ = on; }
  bool wireframe() const { return wireframe_; }

 private:
  ScenePass(ShaderProgram lit, ShaderProgram sky);

  ShaderProgram lit_;
  ShaderProgram sky_;
  GLuint empty_vao_ = 0;  // core profile needs a bound VAO even for attribute-less draws
  bool wireframe_ = false;
  bool view_mirrored_ = false;
  const ShadowMap* shadow_ = nullptr;
  Texture white_;
};

}  // namespace hs::desktop
