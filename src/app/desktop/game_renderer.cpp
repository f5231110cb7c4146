#include "app/desktop/game_renderer.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/ad_renderer.h"
#include "app/desktop/draw_counts.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/physics/physics.h"

namespace hs::desktop {
namespace {

constexpr Color kBareEarth{0.45f, 0.42f, 0.35f};
// Half the side of the square around the camera's focus that gets shadows, in metres.
constexpr float kShadowRadius = 40;

Fog fog_of(const RenderSettings& settings) {
  return {settings.fog, settings.fog_density, settings.fog_color};
}

SkyGradient sky_of(const RenderSettings& settings) {
  const SkyMaterial sky = settings.skybox.value_or(SkyMaterial{});
  return {sky.zenith, sky.horizon, sky.ground};
}

Material material_of(const Renderer& renderer, PictureLibrary& pictures) {
  const hs::Material& m = renderer.material();
  Material out;
  out.colour = m.color;
  out.texture = pictures.named(m.texture);
  out.texture_offset = m.texture_offset();
  out.texture_scale = m.texture_scale;
  out.unlit = m.unlit;
  return out;
}

// Shadow map side per quality level; 0 leaves shadows off.
int shadow_map_size() {
  const int level = quality_level();
  return level < 2 ? 0 : level < 4 ? 1024 : 2048;
}

// Share of the particle budget per quality level: the lowest keeps a quarter.
float particle_budget() {
  const int levels = static_cast<int>(quality_names().size());
  if (levels <= 1) return 1.0f;
  return 0.25f + 0.75f * static_cast<float>(quality_level()) / static_cast<float>(levels - 1);
}

}  // namespace

std::unique_ptr<GameRenderer> GameRenderer::create(std::string& error,
                                                   const std::string& font_path) {
  std::unique_ptr<GameRenderer> r(new GameRenderer());
  r->scene_ = ScenePass::create(error);
  if (!r->scene_) return nullptr;
  r->particles_ = ParticlePass::create(error);
  if (!r->particles_) return nullptr;
  r->ui_ = UiPass::create(error);
  if (!r->ui_) return nullptr;
  r->font_ = Font::load(font_path, error);
  if (!r->font_) return nullptr;
  r->text_ = std::make_unique<TextRenderer>(*r->font_);
  r->ui_renderer_ = std::make_unique<UiRenderer>(*r->ui_, *r->text_, r->pictures_);
  return r;
}

Light GameRenderer::scene_light(Engine& engine, Vec3 eye) const {
  Light light;
  light.ambient = render_settings().ambient_light;
  bool sun = false;
  for (const hs::Light* l : engine.find_components<hs::Light>()) {
    if (!l->is_active_and_enabled()) continue;
    const Color colour(l->color.r * l->intensity, l->color.g * l->intensity,
                       l->color.b * l->intensity, 1);
    if (l->kind == LightKind::directional) {
      if (sun) continue;
      sun = true;
      light.direction = l->direction();
      light.colour = colour;
      continue;
    }
    const float cos_half =
        l->kind == LightKind::spot ? std::cos(l->spot_angle * 0.5f * kDeg2Rad) : -1.0f;
    light.local.push_back({l->transform().position(), colour, l->range, l->direction(), cos_half});
  }
  // No sun in the scene: light from above and slightly behind, as a default scene has.
  if (!sun) light.direction = Vec3{-0.3f, -1.0f, 0.4f}.normalized();
  // The lights nearest the eye matter most when there are more than the shader takes.
  std::sort(light.local.begin(), light.local.end(),
            [eye](const LocalLight& a, const LocalLight& b) {
              return distance(a.position, eye) < distance(b.position, eye);
            });
  if (light.local.size() > Light::kMaxLocalLights) light.local.resize(Light::kMaxLocalLights);
  return light;
}

void GameRenderer::on_render(Engine& engine) {
  stats_ = {};
  draw_counts() = {};
  const Screen& s = screen();
  glViewport(0, 0, s.width, s.height);
  glDepthMask(GL_TRUE);
  const std::vector<Camera*> cameras = Cameras::all();
  if (cameras.empty()) {
    // Nothing renders the world: show black rather than last frame's leftovers.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  simulator_.update(engine.find_components<ParticleEffect>(), engine.time().delta,
                    particle_budget());
  for (const Camera* camera : cameras) draw_camera(engine, *camera);

  const std::vector<UiDrawItem> items = ui::draw_list(engine);
  stats_.ui_items = static_cast<int>(items.size());
  ui_->begin(s.width, s.height);
  ui_renderer_->draw_canvases(items);
  draw_ads(*ui_, *text_);  // the networks' ads lie over the game's own UI
  ui_->end();
  pictures_.collect_garbage();
  stats_.draw_calls = draw_counts().calls;
  stats_.triangles = draw_counts().triangles;
}

void GameRenderer::draw_camera(Engine& engine, const Camera& camera) {
  ++stats_.cameras;
  const RenderSettings& settings = render_settings();
  const CameraView view{camera.view_matrix(), camera.projection_matrix(),
                        camera.transform().position()};
  const Fog fog = fog_of(settings);
  const Light light = scene_light(engine, view.position);
  // The rifle's own camera (depth only) draws over the world and needs no shadows.
  const bool shadows =
      camera.clear_flags != CameraClear::depth_only && draw_shadow_map(engine, camera, light);
  scene_->set_shadow(shadows ? shadow_.get() : nullptr);
  clear_for(camera);
  scene_->set_wireframe(camera.wireframe);
  scene_->begin(view, light, fog);
  draw_meshes(engine, camera);
  if (camera.clear_flags == CameraClear::skybox) scene_->draw_sky(view, sky_of(settings));
  draw_particles(camera, view, fog);
}

void GameRenderer::clear_for(const Camera& camera) {
  switch (camera.clear_flags) {
    case CameraClear::skybox:
    case CameraClear::solid_color: {
      const Color bg = camera.background;
      glClearColor(bg.r, bg.g, bg.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClear::depth_only:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::nothing:
      break;
  }
}

bool GameRenderer::draw_shadow_map(Engine& engine, const Camera& camera, const Light& light) {
  const int size = shadow_map_size();
  if (size == 0) return false;
  if (!shadow_ || shadow_->size() != size) {
    std::string error;
    shadow_ = ShadowMap::create(size, error);
    if (!shadow_) {
      log_warning("renderer: no shadows: " + error);
      return false;
    }
  }
  // The shadowed square follows where the camera looks; a zoomed scope looks further.
  const float reach = std::min(30.0f * 60.0f / std::max(camera.field_of_view, 1.0f), 400.0f);
  const Vec3 focus = camera.transform().position() + camera.forward() * reach;
  shadow_->begin(light.direction, focus, kShadowRadius);
  for (const MeshRenderer* r : engine.find_components<MeshRenderer>()) {
    // The ground receives shadows; as a caster it would only shadow itself.
    if (!r->cast_shadows || is_terrain_cover(*r) || !r->is_active_and_enabled() ||
        !camera.renders_layer(r->object().layer())) {
      continue;
    }
    shadow_->draw_caster(mesh_for(*r), r->transform().local_to_world());
  }
  const Screen& s = screen();
  shadow_->end(s.width, s.height);
  return true;
}

const GpuMesh& GameRenderer::mesh_for(const MeshRenderer& r) {
  return r.mesh == PrimitiveMesh::named ? meshes_.named(r.mesh_name) : meshes_.primitive(r.mesh);
}

bool GameRenderer::is_terrain_cover(const MeshRenderer& r) {
  return r.mesh == PrimitiveMesh::named && r.mesh_name == kTerrainMeshName;
}

void GameRenderer::draw_meshes(Engine& engine, const Camera& camera) {
  covered_terrain_ = nullptr;
  struct Translucent {
    const MeshRenderer* renderer;
    float distance;
  };
  std::vector<Translucent> later;
  const Vec3 eye = camera.transform().position();
  for (const MeshRenderer* r : engine.find_components<MeshRenderer>()) {
    if (!r->is_active_and_enabled() || !camera.renders_layer(r->object().layer())) continue;
    if (r->material().color.a < 1.0f) {
      later.push_back({r, distance(eye, r->transform().position())});
      continue;
    }
    draw_mesh(*r);
  }
  draw_terrains(engine, camera);
  // See-through surfaces go last, farthest first, so nearer ones blend over them.
  std::sort(later.begin(), later.end(),
            [](const Translucent& a, const Translucent& b) { return a.distance > b.distance; });
  for (const Translucent& t : later) {
    draw_mesh(*t.renderer);
  }
}

// A terrain that no "terrain" mesh renderer covered takes its look from a plain Renderer
// on its own object (mesh renderers there draw their own shapes); without one it is bare
// earth.
void GameRenderer::draw_terrains(Engine& engine, const Camera& camera) {
  for (const Terrain* t : engine.find_components<Terrain>()) {
    if (!t->is_active_and_enabled() || !camera.renders_layer(t->object().layer())) continue;
    if (t == covered_terrain_) continue;
    Material material;
    material.colour = kBareEarth;
    for (const Renderer* r : t->object().get_components<Renderer>()) {
      if (dynamic_cast<const MeshRenderer*>(r) == nullptr) {
        material = material_of(*r, pictures_);
        break;
      }
    }
    scene_->draw(meshes_.terrain(*t), translation(t->origin()), material);
    ++stats_.meshes;
  }
}

void GameRenderer::draw_mesh(const MeshRenderer& r) {
  if (is_terrain_cover(r)) {
    // The scene's ground look: the active terrain's surface in this renderer's material.
    if (const Terrain* t = Terrain::active()) {
      scene_->draw(meshes_.terrain(*t), translation(t->origin()), material_of(r, pictures_));
      covered_terrain_ = t;
      ++stats_.meshes;
      return;
    }
  }
  scene_->draw(mesh_for(r), r.transform().local_to_world(), material_of(r, pictures_));
  ++stats_.meshes;
}

void GameRenderer::draw_particles(const Camera& camera, const CameraView& view, const Fog& fog) {
  blended_.clear();
  additive_.clear();
  simulator_.collect(blended_, additive_, [&](int layer) { return camera.renders_layer(layer); });
  stats_.particles += static_cast<int>(blended_.size() + additive_.size());
  particles_->draw(view, fog, blended_, nullptr, BlendMode::alpha);
  particles_->draw(view, fog, additive_, nullptr, BlendMode::additive);
}

void GameRenderer::draw_overlay(const Overlay& overlay) {
  stats_.overlay_commands = static_cast<int>(overlay.commands().size());
  if (overlay.commands().empty()) return;
  const Screen& s = screen();
  ui_->begin(s.width, s.height);
  ui_renderer_->draw_overlay(overlay);
  ui_->end();
}

}  // namespace hs::desktop
