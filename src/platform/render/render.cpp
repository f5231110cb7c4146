/*
 * Converts between world space, camera space and window pixels, and keeps the state a renderer
 * reads. camera_space() is the shared step from a pixel and a depth to a camera-local point; the
 * point and ray methods rotate and move its result into the world, and world_to_screen_point() is
 * the reverse path. Camera lookups query the current engine on each call and cache nothing.
 * Particle effects only advance a clock here, while render settings and the quality level are
 * single values shared by the whole run.
 */
#include "platform/render/render.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "platform/core/screen.h"

namespace hs {
namespace {

RunValue<RenderSettings> g_settings{RenderSettings{}};

// The index is the quality level, so the order matters: the starting level 3 is "High".
const std::vector<std::string> kQualityNames = {"Very Low", "Low",       "Medium",
                                                "High",     "Very High", "Ultra"};
// A new launch starts on a level every device we ship to can hold.
RunValue<int> g_quality{3};

}  // namespace

// Camera ---------------------------------------------------------------------------------
int Camera::pixel_width() const {
  // Reads the window size on every call, so a resize shows at once in aspect() and all the
  // conversions.
  return target_picture.empty() ? screen().width : target_width;
}
int Camera::pixel_height() const {
  return target_picture.empty() ? screen().height : target_height;
}
float Camera::aspect() const {
  return static_cast<float>(pixel_width()) / static_cast<float>(pixel_height());
}

// Moves the point into camera space, divides by depth and maps -1..1 to pixels. In an 800x600
// window a local point (0, 0, 5) gives (400, 300, 5). Behind the camera the negative depth mirrors
// x and y, so check the returned z before using them.
Vec3 Camera::world_to_screen_point(Vec3 world) const {
  const Transform& t = transform();
  const Vec3 local = t.rotation().inverse() * (world - t.position());
  const float tan_half = std::tan(field_of_view * 0.5f * kDeg2Rad);
  // A point in the camera's own plane has no place on the screen; push it far off-screen
  // rather than divide by zero.
  const float z = std::fabs(local.z) > 1e-6f ? local.z : 1e-6f;
  const float ndc_x = local.x / (z * tan_half * aspect());
  const float ndc_y = local.y / (z * tan_half);
  return {(ndc_x * 0.5f + 0.5f) * static_cast<float>(pixel_width()),
          (0.5f - ndc_y * 0.5f) * static_cast<float>(pixel_height()), local.z};
}

Vec3 Camera::camera_space(Vec2 screen_point, float z) const {
  // The field of view is vertical, so tan_half alone scales y, and x is widened by the aspect
  // ratio.
  const float tan_half = std::tan(field_of_view * 0.5f * kDeg2Rad);
  const float ndc_x = screen_point.x / static_cast<float>(pixel_width()) * 2.0f - 1.0f;
  const float ndc_y = 1.0f - screen_point.y / static_cast<float>(pixel_height()) * 2.0f;
  return {ndc_x * tan_half * aspect() * z, ndc_y * tan_half * z, z};
}

Vec3 Camera::screen_to_world_point(Vec3 s) const {
  const Transform& t = transform();
  return t.position() + t.rotation() * camera_space({s.x, s.y}, s.z);
}

Ray Camera::screen_point_to_ray(Vec2 s) const {
  const Transform& t = transform();
  // The camera-local point on the near plane serves twice: as the ray's origin, and as its
  // direction from the camera's position.
  const Vec3 on_near = camera_space(s, near_clip);
  return {t.position() + t.rotation() * on_near, (t.rotation() * on_near).normalized()};
}

// Viewport y runs upwards and screen y downwards, hence 1 - v.y: (0, 0) becomes the bottom left
// pixel corner.
Ray Camera::viewport_point_to_ray(Vec2 v) const {
  return screen_point_to_ray(
      {v.x * static_cast<float>(pixel_width()), (1.0f - v.y) * static_cast<float>(pixel_height())});
}

Mat4 Camera::view_matrix() const {
  // The game's space is left-handed (camera forward +Z); GL's eye space is right-handed and
  // looks down -Z. Mirroring Z converts one into the other with right still right.
  const Transform& t = transform();
  Mat4 flip_z;
  flip_z.at(2, 2) = -1;
  // The unit scale keeps a scaled camera object from stretching the view.
  return flip_z * Mat4::trs(t.position(), t.rotation(), Vec3::one()).inverse();
}

Mat4 Camera::projection_matrix() const {
  return Mat4::perspective(field_of_view, aspect(), near_clip, far_clip);
}

// Cameras --------------------------------------------------------------------------------
std::vector<Camera*> Cameras::all() {
  if (!Engine::has_current()) return {};
  std::vector<Camera*> out;
  for (Camera* c : Engine::current().find_components<Camera>())
    if (c->is_active_and_enabled()) out.push_back(c);
  // The sort must be stable to keep the engine's order among cameras of equal depth.
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

Camera* Cameras::main_camera() {
  if (!Engine::has_current()) return nullptr;
  for (Camera* c : Engine::current().find_components<Camera>())
    if (c->is_active_and_enabled() && c->object().compare_tag("MainCamera")) return c;
  return nullptr;
}

// Material -------------------------------------------------------------------------------
void Material::set_texture_offset(std::string_view slot, Vec2 offset) {
  // A linear search by name; a slot is overwritten in place, so each name appears once.
  for (auto& [name, value] : offsets_)
    if (name == slot) {
      value = offset;
      return;
    }
  offsets_.emplace_back(std::string(slot), offset);
}

Vec2 Material::texture_offset(std::string_view slot) const {
  for (const auto& [name, value] : offsets_)
    if (name == slot) return value;
  return {};
}

// ParticleEffect -------------------------------------------------------------------------
void ParticleEffect::play() {
  // Calling this while already playing restarts the effect from zero.
  playing_ = true;
  elapsed_ = 0;
}

void ParticleEffect::stop() {
  playing_ = false;
  elapsed_ = 0;
}

void ParticleEffect::on_enable() {
  // Runs on every enable, so switching the object off and on replays the effect.
  if (play_on_awake) play();
}

void ParticleEffect::on_frame() {
  if (!playing_) return;
  // With the default duration and lifetime of 1 second each, emission ends at 1 second and the
  // effect stops at 2.
  elapsed_ += time().delta;
  // A single play ends once its last particle has lived its life.
  if (!loop && elapsed_ >= duration + lifetime) stop();
}

// Settings -------------------------------------------------------------------------------
RenderSettings& render_settings() {
  return g_settings.ref();
}

const std::vector<std::string>& quality_names() {
  return kQualityNames;
}
int quality_level() {
  return g_quality;
}

void set_quality_level(int level) {
  // With six names the range is 0 to 5: 9 becomes 5 and -2 becomes 0. An unchanged level returns
  // before anything is stored or logged.
  const int clamped = std::clamp(level, 0, static_cast<int>(kQualityNames.size()) - 1);
  if (clamped == g_quality.get()) return;
  g_quality = clamped;
  log_info("quality: " + kQualityNames[static_cast<size_t>(clamped)]);
}

}  // namespace hs
