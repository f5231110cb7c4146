#pragma once
// Draws the engine's render and UI state into the window each frame: every enabled camera
// by rising depth (clear, sky, lit and fogged meshes, particles), then the canvases, and
// after the frame the overlay on top. It is the engine system that owns the GL resources.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/font.h"
#include "app/desktop/instance_renderer.h"
#include "app/desktop/mesh_library.h"
#include "app/desktop/particle_pass.h"
#include "app/desktop/particle_simulator.h"
#include "app/desktop/picture_library.h"
#include "app/desktop/render_targets.h"
#include "app/desktop/scaled_frame.h"
#include "app/desktop/scene_pass.h"
#include "app/desktop/shadow_map.h"
#include "app/desktop/text_renderer.h"
#include "app/desktop/ui_pass.h"
#include "app/desktop/ui_renderer.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_instances.h"
#include "platform/render/model_instance.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace hs::desktop {

struct RenderStats {
  int cameras = 0;
  int meshes = 0;
  int particles = 0;
  int ui_items = 0;
  int overlay_commands = 0;
  // GL draw calls of the frame and the triangles they drew (shadow map, world, sky,
  // particles and UI; the overlay drawn after the frame is not in them).
  int draw_calls = 0;
  std::int64_t triangles = 0;
  int instances = 0;  // copies of instanced models drawn (models and cards)
  // The pixels the window's cameras drew the world in; the UI always takes the whole screen.
  int world_width = 0;
  int world_height = 0;
};

// What a quality level spends, lowest level first. Shadows are off on the two lowest
// levels and their lookup is compiled out; the filter and the map grow with the level, as
// do the share of grass and bushes, how far things are drawn and how far the ground shows
// its fine detail. The lowest level draws the world at a share of the screen's pixels.
struct QualityBudget {
  int shadow_size = 0;  // 0: no shadows
  ShadowFilter shadow_filter = ShadowFilter::off;
  float shadow_radius = 40;  // half the side of the shadowed square, metres
  InstanceBudget instances;
  float ground_detail_distance = 90;
  float render_scale = 1;  // of the screen's width and height, for the world's cameras
};
QualityBudget quality_budget(int level);

// A mesh renderer naming this mesh draws the active terrain's surface in its own material
// (the environment's ground colour); terrains nobody covers draw themselves.
inline constexpr const char* kTerrainMeshName = "terrain";

class GameRenderer final : public EngineSystem {
 public:
  // Needs the window's GL context current. Null with the reason (a shader that does not
  // build, a missing font) in `error`.
  static std::unique_ptr<GameRenderer> create(std::string& error,
                                              const std::string& font_path = kDefaultFontPath);

  void on_render(Engine& engine) override;
  // The overlay's commands are complete once Engine::frame() returns; call this then.
  void draw_overlay(const Overlay& overlay);

  const RenderStats& stats() const { return stats_; }

 private:
  GameRenderer() = default;
  // The cameras that draw into the window, at the level's render scale.
  void draw_window_cameras(Engine& engine, const std::vector<Camera*>& cameras);
  void draw_camera(Engine& engine, const Camera& camera);
  void draw_meshes(Engine& engine, const Camera& camera);
  void draw_mesh(const MeshRenderer& renderer);
  // What a renderer draws from a model file: the model and the mesh for its size on
  // screen; no model when it draws a primitive or its model file is missing.
  struct ModelDraw {
    ModelRef model;
    int mesh = -1;
  };
  ModelDraw model_draw(const MeshRenderer& renderer);
  void draw_model(const MeshRenderer& renderer, const ModelDraw& draw);
  void draw_model_caster(const MeshRenderer& renderer);
  const GpuMesh& mesh_for(const MeshRenderer& renderer);
  static bool is_terrain_cover(const MeshRenderer& renderer);
  void clear_for(const Camera& camera);
  // False when shadows are off (quality) or unavailable.
  bool draw_shadow_map(Engine& engine, const Camera& camera, const Light& light);
  void draw_terrains(Engine& engine, const Camera& camera);
  void draw_terrain(const Terrain& terrain, const Renderer* look_from);
  // The pieces of a terrain's surface the camera being drawn sees, nearest first.
  const std::vector<const GpuMesh*>& terrain_in_view(const Terrain& terrain);
  void draw_instances(const Camera& camera, const CameraView& view, const Fog& fog);
  struct GroundTextures {
    std::weak_ptr<const TerrainData> data;
    GroundLook look;
    Texture colour_map, detail;
  };
  GroundTextures& ground_textures(const Terrain& terrain, const GroundLook& look);
  void draw_particles(const Camera& camera, const CameraView& view, const Fog& fog);
  Light scene_light(Engine& engine, Vec3 eye) const;
  void gather_instances(Engine& engine, const Camera& camera);

  std::unique_ptr<ScenePass> scene_;
  std::unique_ptr<ShadowMap> shadow_;
  std::unique_ptr<InstanceRenderer> instances_;
  std::vector<GroundTextures> grounds_;
  std::unique_ptr<ParticlePass> particles_;
  std::unique_ptr<UiPass> ui_;
  std::unique_ptr<Font> font_;
  std::unique_ptr<TextRenderer> text_;
  std::unique_ptr<UiRenderer> ui_renderer_;
  MeshLibrary meshes_;
  RenderTargets targets_;
  ScaledFrame world_frame_;
  PictureLibrary pictures_;
  ParticleSimulator simulator_;
  RenderStats stats_;
  std::vector<Billboard> blended_, additive_;
  const Terrain* covered_terrain_ = nullptr;  // drawn by a "terrain" mesh renderer this camera
  QualityBudget budget_;
  float time_ = 0;
  const Camera* camera_ = nullptr;  // the camera being drawn, for levels of detail
  CameraView view_;                 // and its view
  float terrain_fog_reach_ = 0;     // terrain wholly past this far and below the eye is haze
  std::vector<const GpuMesh*> terrain_pieces_;  // scratch space for terrain_in_view
  std::vector<Mat4> joints_;                    // scratch space for skinned meshes
  // The mesh (and its levels of detail) each model name draws, found once per name.
  std::map<std::string, MeshChoice, std::less<>> named_meshes_;
};

}  // namespace hs::desktop
