#pragma once
// The sun's shadow: meshes that cast shadows are drawn into a depth map seen from the sun,
// covering the ground around what the camera looks at; the lit pass then darkens what the
// map says lies behind a caster. Sized by the quality level, off on the lowest ones.
#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "app/desktop/gl_math.h"
#include "app/desktop/gl_program.h"
#include "app/desktop/gpu_mesh.h"

namespace hs::desktop {

class ShadowMap {
 public:
  // Null with the reason when the driver refuses the depth map.
  static std::unique_ptr<ShadowMap> create(int size, std::string& error);
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // Starts drawing casters for a sun shining along `direction` onto a square of
  // `radius` metres around `focus`. Leaves the map's framebuffer bound.
  void begin(Vec3 direction, Vec3 focus, float radius);
  void draw_caster(const GpuMesh& mesh, const Mat4& model);
  // A skinned mesh posed by its joints' world matrices (at most kMaxJoints are used).
  void draw_skinned_caster(const GpuMesh& mesh, std::span<const Mat4> joints);
  static constexpr std::size_t kMaxJoints = 64;
  // Copies of a model (InstanceData records in `instances`), swaying as the lit pass has them.
  void draw_instanced_casters(const GpuMesh& mesh, GLuint instances, int count, float sway,
                              float height, float time);
  // Rebinds the framebuffer that was bound at begin() and restores the viewport.
  void end(int viewport_width, int viewport_height);

  // World to map coordinates (0..1 in x, y and depth).
  const Mat4& world_to_map() const { return world_to_map_; }
  GLuint depth_texture() const { return depth_; }
  int size() const { return size_; }

 private:
  ShadowMap(ShaderProgram program, ShaderProgram instanced, ShaderProgram skinned, int size);
  ShaderProgram program_;
  ShaderProgram instanced_;
  ShaderProgram skinned_;
  int size_ = 0;
  GLuint framebuffer_ = 0;
  GLuint depth_ = 0;
  GLuint previous_framebuffer_ = 0;
  Mat4 light_view_projection_;
  Mat4 world_to_map_;
};

}  // namespace hs::desktop
