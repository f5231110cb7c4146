#pragma once
// What the 3D view shows, as state the desktop renderer draws: cameras, mesh renderers
// with their materials, particle effects, lights and the global render settings (fog,
// sky, quality level). Headless runs keep the same state, so game code and tests behave
// alike with or without a window.
//
// Sections: Ray · Camera · Cameras · Material, Renderer, MeshRenderer,
//           SkinnedMeshRenderer · ParticleEffect · Light · RenderSettings · Quality
//
// Screen points are window pixels with the origin at the top left, y down (the pointer's
// and the UI's space); their z is the distance in front of the camera along its forward.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/draw_types.h"

namespace hs {

class ModelAsset;

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 point_at(float distance) const { return origin + direction * distance; }
};

// ---------------------------------------------------------------------------------------
enum class CameraClear { skybox, solid_color, depth_only, nothing };

class Camera : public Component {
 public:
  float field_of_view = 60.0f;  // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
  // Cameras draw in rising depth; a later one draws over an earlier one (the rifle camera
  // clears only depth and draws the rifle over the main view).
  float depth = 0.0f;
  CameraClear clear_flags = CameraClear::skybox;
  Color background = Color(0.19f, 0.30f, 0.47f, 1);
  std::uint32_t culling_mask = 0xFFFFFFFFu;  // one bit per object layer
  // Draw this camera's meshes as lines (the model viewer's wireframe mode); other cameras
  // are not affected.
  bool wireframe = false;

  bool renders_layer(int layer) const {
    return layer >= 0 && layer < 32 && (culling_mask >> layer & 1u) != 0;
  }

  // Set, the camera draws into the picture of that name (target_width x target_height
  // pixels) instead of the window; UI images show it by the same name as their sprite.
  std::string target_picture;
  int target_width = 256;
  int target_height = 256;
  // The camera draws to the whole window, or its whole target picture.
  int pixel_width() const;
  int pixel_height() const;
  float aspect() const;
  Vec3 forward() const { return transform().forward(); }

  // x, y in window pixels; z the distance in front of the camera (negative: behind it).
  Vec3 world_to_screen_point(Vec3 world) const;
  // The world point at screen x, y and distance z in front of the camera.
  Vec3 screen_to_world_point(Vec3 screen) const;
  // The ray from the near plane through a screen point.
  Ray screen_point_to_ray(Vec2 screen) const;
  // The same for a point given as fractions of the window (0.5, 0.5 is its centre).
  Ray viewport_point_to_ray(Vec2 viewport) const;

  // GL matrices for the renderer: the view looks down -Z as GL expects.
  Mat4 view_matrix() const;
  Mat4 projection_matrix() const;

 private:
  Vec3 camera_space(Vec2 screen, float z) const;
};

// The enabled cameras of the loaded scenes.
struct Cameras {
  // Active, enabled cameras by rising depth (creation order where depths are equal).
  static std::vector<Camera*> all();
  // The first active, enabled camera tagged "MainCamera", or null.
  static Camera* main_camera();
};
inline Camera* main_camera() {
  return Cameras::main_camera();
}

// ---------------------------------------------------------------------------------------
struct Material {
  std::string name;
  Color color = Color::white();
  std::string texture;  // picture name of the main texture; empty: the colour alone
  Vec2 texture_scale{1, 1};
  bool unlit = false;  // muzzle flashes, markers: not shaded by the light

  // Offsets by texture slot. "_MainTex" is the main texture, the one the renderer scrolls.
  void set_texture_offset(std::string_view slot, Vec2 offset);
  Vec2 texture_offset(std::string_view slot = "_MainTex") const;

 private:
  std::vector<std::pair<std::string, Vec2>> offsets_;
};

enum class PrimitiveMesh { box, sphere, capsule, cylinder, plane, quad, named };

// Draws its object with a material. Each renderer owns its material, so changing it (a
// scrolled texture, a flash of colour) touches no other object.
class Renderer : public Component {
 public:
  Material& material() { return material_; }
  const Material& material() const { return material_; }
  void set_material(Material m) { material_ = std::move(m); }
  bool cast_shadows = true;

 private:
  Material material_;
};

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(PrimitiveMesh m, Color c = Color::white()) : mesh(m) {
    material().color = c;
  }
  PrimitiveMesh mesh = PrimitiveMesh::box;
  // For PrimitiveMesh::named: a model file by name (its first mesh), or "terrain".
  std::string mesh_name;

  // A mesh of a loaded model file, drawn in the file's materials tinted by this
  // renderer's colour. Lower levels of detail follow, nearest first; the renderer picks
  // one by how large the model is on screen.
  std::shared_ptr<const ModelAsset> model;
  int model_mesh = -1;
  std::vector<int> lod_meshes;
  bool draws_model() const { return model != nullptr && model_mesh >= 0; }

  // A model the scene names must have its file: a missing one is an error as the scene
  // starts (once per name), and nothing stands in for it.
  void on_start() override;
};

// The body of an animated model. It is a mesh renderer to the renderer, and its own kind
// to game code, which switches a character's body off by that kind. A skinned model mesh
// follows its bones: each vertex moves with the objects of the skin's joints.
class SkinnedMeshRenderer : public MeshRenderer {
 public:
  SkinnedMeshRenderer() { mesh = PrimitiveMesh::capsule; }
  using MeshRenderer::MeshRenderer;

  int skin = -1;                        // skin of `model`
  std::vector<Ref<SceneObject>> bones;  // one object per joint of the skin
  bool skinned() const { return draws_model() && skin >= 0; }
  // World matrix of each joint times its inverse bind matrix: where the bind pose's
  // vertices go now. False when the renderer is not skinned.
  bool joint_matrices(std::vector<Mat4>& out) const;
};

// ---------------------------------------------------------------------------------------
enum class ParticleKind { snow, rain, impact, muzzle, blood, dust, smoke, sparks };

// A particle effect at its object's position. Effects run on scaled time, so they slow
// down with the rest of the world in bullet time.
class ParticleEffect : public Component {
 public:
  ParticleEffect() = default;
  explicit ParticleEffect(ParticleKind k) : kind(k) {}
  ParticleKind kind = ParticleKind::impact;
  bool loop = false;
  bool play_on_awake = false;
  float duration = 1.0f;     // seconds of emission per play
  float lifetime = 1.0f;     // seconds each particle lives
  float emission_rate = 50;  // particles per second
  Vec3 area{1, 1, 1};        // the volume particles start in (weather covers a wide box)
  Color color = Color::white();
  float size = 0.1f;

  void play();
  void stop();
  // Emitting, or particles of the last play still alive.
  bool is_playing() const { return playing_; }
  bool is_emitting() const { return playing_ && (loop || elapsed_ < duration); }
  float elapsed() const { return elapsed_; }
  Vec3 position() const { return transform().position(); }
  void set_position(Vec3 p) { transform().set_position(p); }

  void on_enable() override;
  void on_frame() override;

 private:
  bool playing_ = false;
  float elapsed_ = 0;
};

// ---------------------------------------------------------------------------------------
enum class LightKind { directional, point, spot };

class Light : public Component {
 public:
  LightKind kind = LightKind::directional;
  Color color = Color(1.0f, 0.96f, 0.9f, 1);
  float intensity = 1.0f;
  float range = 10.0f;       // point and spot
  float spot_angle = 30.0f;  // degrees, spot
  // A directional light shines along its object's forward.
  Vec3 direction() const { return transform().forward(); }
};

// ---------------------------------------------------------------------------------------
// The sky as a material: a gradient from the zenith through the horizon to the ground.
struct SkyMaterial {
  std::string name;
  Color zenith = Color(0.25f, 0.45f, 0.80f, 1);
  Color horizon = Color(0.75f, 0.82f, 0.90f, 1);
  Color ground = Color(0.35f, 0.33f, 0.30f, 1);
  float cloud_cover = 0.45f;  // share of the sky under cloud: 0 clear, 1 overcast
};

// The look of the whole scene, one per run (scenes set it when they start).
struct RenderSettings {
  bool fog = false;
  float fog_density = 0.01f;  // exponential squared, per metre
  Color fog_color = Color(0.5f, 0.5f, 0.5f, 1);
  std::optional<SkyMaterial> skybox;  // none: cameras that clear to the sky use the default
  Color ambient_light = Color(0.35f, 0.38f, 0.42f, 1);
};

RenderSettings& render_settings();

// Graphics quality levels, lowest first. The renderer reads the level (shadow, particle
// and draw-distance budgets); the game only chooses it.
const std::vector<std::string>& quality_names();
int quality_level();
// Levels outside the list are clamped to it.
void set_quality_level(int level);

}  // namespace hs
