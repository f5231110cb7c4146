#pragma once
// Draws the scene's MeshInstances: each set's copies sorted into cells once, then every
// frame culled and given their level of detail (instance_culling.h), and drawn in at most
// three instanced calls (full model, reduced model, cards) plus one into the shadow map,
// whatever the number of copies. The cards are pictures of the model rendered once, from
// the side, when the model is first drawn.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/gl_program.h"
#include "app/desktop/gpu_mesh.h"
#include "app/desktop/instance_culling.h"
#include "app/desktop/scene_pass.h"
#include "app/desktop/shadow_map.h"
#include "app/desktop/texture.h"
#include "platform/render/mesh_instances.h"

namespace hs::desktop {

// A model on the GPU in its levels of detail.
struct GpuModel {
  GpuMesh full, reduced;
  Texture texture;
  Texture card;  // empty: the model has no card and is drawn reduced however far
  ModelSize size;
  bool cut_out = false;
};

// What the quality level asks of the copies.
struct InstanceBudget {
  float keep_share = 1;           // of the sets that thin with quality
  float distance_scale = 1;       // of every set's draw distance
  float near_distance_scale = 1;  // of the sets that shorten with quality
  float full_detail_above = 0.25f;
  float card_scale = 1;  // of every set's card threshold
};

struct InstanceFrameStats {
  int sets = 0;
  int drawn = 0;  // copies drawn this frame (models and cards)
  int cards = 0;
};

class InstanceRenderer {
 public:
  static std::unique_ptr<InstanceRenderer> create(std::string& error);
  ~InstanceRenderer();
  InstanceRenderer(const InstanceRenderer&) = delete;
  InstanceRenderer& operator=(const InstanceRenderer&) = delete;

  // The sets this camera draws, chosen once per camera.
  void set_sets(std::vector<const MeshInstances*> sets) { sets_ = std::move(sets); }
  // Once a frame: the sets of the loaded scenes; the sorted copies of any other set go.
  void keep_only(const std::vector<const MeshInstances*>& alive);
  void draw(ScenePass& pass, const CameraView& view, float fov_degrees, float fog_reach,
            const InstanceBudget& budget);
  void draw_casters(ShadowMap& shadow, Vec3 focus, float radius, float time);
  const InstanceFrameStats& stats() const { return stats_; }

  // The model of that name, built on first use; null for a name no model has.
  const GpuModel* model(const std::string& name);

 private:
  InstanceRenderer(ShaderProgram card_baker);
  struct SetState {
    std::uint64_t revision = ~0ull;
    InstanceGrid grid;
  };
  SetState& state_for(const MeshInstances& set, const GpuModel& model);
  void upload(const std::vector<InstanceData>& data);
  void bake_card(GpuModel& model);

  ShaderProgram card_baker_;
  GLuint buffer_ = 0;
  std::map<std::string, std::unique_ptr<GpuModel>> models_;  // null: no such model
  std::map<const MeshInstances*, SetState> states_;
  std::vector<const MeshInstances*> sets_;
  LodSelection selection_;
  std::vector<InstanceData> casters_;
  InstanceFrameStats stats_;
};

}  // namespace hs::desktop
