#pragma once
// The 3D pass: a sky behind everything (gradient, sun and drifting clouds), then lit,
// fogged surfaces: single meshes, many copies of a model drawn in one call, flat cards
// standing in for far copies, and the terrain with its ground textures. Lighting is the
// sun plus a hemisphere ambient (the sky's colour from above, the ground's from below)
// plus a few local lights; fog is exponential-squared in eye distance, the kind the
// game's environments use.
//
// Each kind of surface has its shader built in variants: the shadow lookup is compiled
// out when shadows are off and is one filtered tap, four or nine as the quality asks, so a
// lower quality never pays for what it does not show; local lights, skinning and the
// ground's detail are compiled in only where a surface has them.
#include <compare>
#include <map>
#include <memory>
#include <span>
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

// The sun, the ambient light from the sky above and the ground below, and up to
// kMaxLocalLights local lights (more are ignored).
struct Light {
  static constexpr int kMaxLocalLights = 4;
  Vec3 direction{-0.4f, -1.0f, -0.3f};  // the way the light travels
  Color colour{1.0f, 0.96f, 0.9f};
  Color ambient{0.35f, 0.38f, 0.42f};      // from straight above
  Color ground_ambient{0.3f, 0.3f, 0.3f};  // from straight below
  std::vector<LocalLight> local;
};

struct SkyGradient {
  Color zenith{0.25f, 0.45f, 0.8f};
  Color horizon{0.75f, 0.82f, 0.9f};
  Color ground{0.35f, 0.33f, 0.3f};
  float cloud_cover = 0.45f;  // 0 clear, 1 overcast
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

// How the copies of one model are drawn.
struct InstancedLook {
  Color colour = Color::white();
  const Texture* texture = nullptr;
  bool cut_out = false;  // texels with little alpha are not drawn (leaves, blades)
  float sway = 0;        // metres the top moves in the wind
  float height = 1;      // of the model at scale 1: the sway grows towards it
  Vec2 card_size{1, 1};  // cards: width and height at scale 1
};

// The terrain's textures: a colour map over the whole terrain (rock share in alpha) and a
// tiling detail texture (normal in red and green, the flat ground's and the rock's fine
// shading in blue and alpha) that fades out with distance.
struct TerrainLook {
  const Texture* colour_map = nullptr;
  const Texture* detail = nullptr;
  Vec3 origin;
  Vec2 size{1, 1};
  float detail_tile = 6;       // metres per repeat of the detail texture
  float detail_distance = 90;  // metres where the detail has faded out; 0: no detail
};

enum class ShadowFilter { off, single, four, nine };

class ScenePass {
 public:
  // Null on failure with the shader compiler's text in `error`. Needs a current context.
  static std::unique_ptr<ScenePass> create(std::string& error);
  ~ScenePass();
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;

  // Sets the camera, light and fog for the surfaces that follow. `time` drives the wind
  // and the clouds.
  void begin(const CameraView& camera, const Light& light, const Fog& fog, float time = 0);
  void draw(const GpuMesh& mesh, const Mat4& model, const Material& material);
  // `count` copies of `mesh`, their InstanceData records in `instances`.
  void draw_instances(const GpuMesh& mesh, GLuint instances, int count, const InstancedLook& look);
  // Cards facing the camera (turning about the vertical only), one per InstanceData.
  void draw_cards(GLuint instances, int count, const InstancedLook& look);
  void draw_terrain(const GpuMesh& mesh, const TerrainLook& look, Color tint);
  // A mesh of a model file (vertex colours); skinned meshes take their joints' matrices.
  static constexpr std::size_t kMaxJoints = 64;
  void draw_model(const GpuMesh& mesh, const Mat4& model, const Material& material,
                  std::span<const Mat4> joints = {});
  // Fills every pixel that no mesh covers. Draw it after the opaque meshes (depth test
  // keeps it behind them) or first; it writes no depth.
  void draw_sky(const CameraView& camera, const SkyGradient& sky);

  // The sun's shadow map for the surfaces that follow the next begin(); null: no shadows.
  void set_shadow(const ShadowMap* map, ShadowFilter filter = ShadowFilter::single) {
    shadow_ = map;
    filter_ = map != nullptr ? filter : ShadowFilter::off;
  }

  // Wireframe shows the triangles of the meshes; the sky is never drawn as lines.
  void set_wireframe(bool on) { wireframe_ = on; }
  bool wireframe() const { return wireframe_; }

 private:
  enum class Kind { mesh, instanced, card, terrain, model };
  // What a shader variant is built for; each field is a define of its source.
  struct VariantKey {
    Kind kind = Kind::mesh;
    int shadow_taps = 0;
    bool cut_out = false;
    bool detail = false;   // terrain: the detail texture near the camera
    bool skinned = false;  // model: placed by joints
    int local_lights = 0;  // how many local lights it adds up
    auto operator<=>(const VariantKey&) const = default;
    std::string header() const;
  };
  struct Variant {
    ShaderProgram program;
    std::uint64_t frame = 0;  // the begin() whose uniforms it holds
  };
  ScenePass(ShaderProgram sky, std::string& error);
  // The program for this kind of surface at the current shadow filter, built on first use
  // and given this frame's uniforms; null when it does not build (logged once).
  ShaderProgram* use(Kind kind, bool cut_out = false, bool skinned = false);
  void set_frame_uniforms(ShaderProgram& p);
  void set_winding(const Mat4& model);
  // One mesh in `p` (mesh or model kind, already in use) with the material's colour and
  // texture, blended when translucent.
  void draw_surface(ShaderProgram& p, const GpuMesh& mesh, const Mat4& model,
                    const Material& material);

  std::map<VariantKey, std::unique_ptr<Variant>> variants_;
  ShaderProgram sky_;
  bool detail_ = false;   // the terrain being drawn takes the detail texture
  GLuint empty_vao_ = 0;  // core profile needs a bound VAO even for attribute-less draws
  GpuMesh card_;
  Texture clouds_;
  bool wireframe_ = false;
  bool view_mirrored_ = false;
  const ShadowMap* shadow_ = nullptr;
  ShadowFilter filter_ = ShadowFilter::off;
  Texture white_;
  std::uint64_t frame_ = 0;
  CameraView camera_;
  Light light_;
  Fog fog_;
  float time_ = 0;
};

}  // namespace hs::desktop
