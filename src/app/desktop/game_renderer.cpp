#include "app/desktop/game_renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/desktop/ad_renderer.h"
#include "app/desktop/draw_counts.h"
#include "app/desktop/ground_textures.h"
#include "app/desktop/instance_culling.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/physics/physics.h"

namespace hs::desktop {
namespace {

constexpr Color kBareEarth{0.45f, 0.42f, 0.35f};
// Fog leaves less than 1/255 of a colour beyond this many times 1 / density: nothing past
// it needs drawing.
constexpr float kPastFog = 2.35f;

Fog fog_of(const RenderSettings& settings) {
  return {settings.fog, settings.fog_density, settings.fog_color};
}

SkyGradient sky_of(const RenderSettings& settings) {
  const SkyMaterial sky = settings.skybox.value_or(SkyMaterial{});
  return {sky.zenith, sky.horizon, sky.ground, sky.cloud_cover};
}

// How far a primitive under `m` can reach from its centre: the longest scaled axis times
// half the diagonal of the largest primitive (the 10 m plane).
float bounding_reach(const Mat4& m) {
  float longest = 0;
  for (std::size_t c = 0; c < 3; ++c)
    longest = std::max(longest, Vec3{m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]}.length());
  return longest * 7.1f;
}

Color blend(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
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

// Share of the particle budget per quality level: the lowest keeps a quarter.
float particle_budget() {
  const int levels = static_cast<int>(quality_names().size());
  if (levels <= 1) return 1.0f;
  return 0.25f + 0.75f * static_cast<float>(quality_level()) / static_cast<float>(levels - 1);
}

}  // namespace

QualityBudget quality_budget(int level) {
  // Instances: keep, distance, near distance, full detail above, card scale. On a software
  // rasteriser the lowest level's frame is nearly all shading, so it shades fewer pixels.
  static const QualityBudget kLevels[] = {
      {0, ShadowFilter::off, 0, {0.3f, 0.6f, 0.5f, 0.5f, 2.0f}, 35, 0.625f},
      {0, ShadowFilter::off, 0, {0.5f, 0.75f, 0.7f, 0.4f, 1.5f}, 55, 1},
      {1024, ShadowFilter::single, 35, {0.7f, 0.9f, 0.85f, 0.3f, 1.2f}, 75, 1},
      {1024, ShadowFilter::single, 45, {1.0f, 1.0f, 1.0f, 0.25f, 1.0f}, 90, 1},
      {2048, ShadowFilter::four, 55, {1.0f, 1.15f, 1.2f, 0.2f, 0.8f}, 120, 1},
      {2048, ShadowFilter::nine, 65, {1.0f, 1.3f, 1.4f, 0.15f, 0.6f}, 150, 1},
  };
  constexpr int kCount = static_cast<int>(std::size(kLevels));
  return kLevels[std::clamp(level, 0, kCount - 1)];
}

std::unique_ptr<GameRenderer> GameRenderer::create(std::string& error,
                                                   const std::string& font_path) {
  std::unique_ptr<GameRenderer> r(new GameRenderer());
  r->scene_ = ScenePass::create(error);
  if (!r->scene_) return nullptr;
  r->instances_ = InstanceRenderer::create(error);
  if (!r->instances_) return nullptr;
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
  // The ambient light comes from the sky above and from the ground below, each in its own
  // colour: snow throws back a cold white, grass a green, sand a warm yellow.
  const RenderSettings& settings = render_settings();
  const SkyMaterial sky = settings.skybox.value_or(SkyMaterial{});
  const Color a = settings.ambient_light;
  light.ambient = blend(
      a, Color(a.r * sky.horizon.r * 1.6f, a.g * sky.horizon.g * 1.6f, a.b * sky.horizon.b * 1.6f),
      0.5f);
  light.ground_ambient =
      Color(a.r * (0.35f + 0.6f * sky.ground.r), a.g * (0.35f + 0.6f * sky.ground.g),
            a.b * (0.35f + 0.6f * sky.ground.b));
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
  budget_ = quality_budget(quality_level());
  time_ = static_cast<float>(engine.time().time);
  {
    std::vector<const MeshInstances*> alive;
    for (const MeshInstances* m : engine.find_components<MeshInstances>()) alive.push_back(m);
    instances_->keep_only(alive);
  }
  const Screen& s = screen();
  glViewport(0, 0, s.width, s.height);
  glDepthMask(GL_TRUE);
  const std::vector<Camera*> cameras = Cameras::all();
  if (cameras.empty()) {
    // Nothing renders the world: show black rather than last frame's leftovers.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // The weather falls round the eye of the first camera that draws the world.
  std::optional<Vec3> eye;
  for (const Camera* camera : cameras)
    if (camera->clear_flags == CameraClear::skybox) {
      eye = camera->transform().position();
      break;
    }
  simulator_.set_weather_centre(eye);
  simulator_.update(engine.find_components<ParticleEffect>(), engine.time().delta,
                    particle_budget());
  // Pictures first: the window's cameras and the UI may show them this frame.
  for (const Camera* camera : cameras) {
    if (camera->target_picture.empty()) continue;
    if (!targets_.begin(camera->target_picture, camera->target_width, camera->target_height))
      continue;
    draw_camera(engine, *camera);
    targets_.end();
    pictures_.set_rendered(camera->target_picture, targets_.find(camera->target_picture));
  }
  draw_window_cameras(engine, cameras);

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

void GameRenderer::draw_window_cameras(Engine& engine, const std::vector<Camera*>& cameras) {
  const auto into_window = [](const Camera* c) { return c->target_picture.empty(); };
  const Screen& s = screen();
  stats_.world_width = s.width;
  stats_.world_height = s.height;
  if (std::none_of(cameras.begin(), cameras.end(), into_window)) return;
  const bool scaled = world_frame_.begin(budget_.render_scale);
  if (scaled) {
    stats_.world_width = world_frame_.width();
    stats_.world_height = world_frame_.height();
  }
  for (const Camera* camera : cameras)
    if (into_window(camera)) draw_camera(engine, *camera);
  if (scaled) world_frame_.end();
}

void GameRenderer::draw_camera(Engine& engine, const Camera& camera) {
  ++stats_.cameras;
  camera_ = &camera;
  const RenderSettings& settings = render_settings();
  const CameraView view{camera.view_matrix(), camera.projection_matrix(),
                        camera.transform().position()};
  const Fog fog = fog_of(settings);
  view_ = view;
  // Where the sky is drawn, its haze below the horizon is the fog's own colour: ground that
  // lies wholly below the eye and past the fog looks the same left out.
  terrain_fog_reach_ = camera.clear_flags == CameraClear::skybox && fog.enabled && fog.density > 0
                           ? kPastFog / fog.density
                           : 0;
  const Light light = scene_light(engine, view.position);
  gather_instances(engine, camera);
  // The rifle's own camera (depth only) draws over the world and needs no shadows.
  // Pictures need none either: the shadow pass would leave the window's viewport behind.
  const bool shadows = camera.clear_flags != CameraClear::depth_only &&
                       camera.target_picture.empty() && draw_shadow_map(engine, camera, light);
  // The shadow pass leaves the screen's viewport; the world may be drawn smaller.
  if (shadows) glViewport(0, 0, stats_.world_width, stats_.world_height);
  scene_->set_shadow(shadows ? shadow_.get() : nullptr, budget_.shadow_filter);
  clear_for(camera);
  scene_->set_wireframe(camera.wireframe);
  scene_->begin(view, light, fog, time_);
  draw_meshes(engine, camera);
  draw_instances(camera, view, fog);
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
  const int size = budget_.shadow_size;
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
  shadow_->begin(light.direction, focus, budget_.shadow_radius);
  for (const MeshRenderer* r : engine.find_components<MeshRenderer>()) {
    // The ground receives shadows; as a caster it would only shadow itself.
    if (!r->cast_shadows || is_terrain_cover(*r) || !r->is_active_and_enabled() ||
        !camera.renders_layer(r->object().layer())) {
      continue;
    }
    if (r->mesh == PrimitiveMesh::named) {
      draw_model_caster(*r);
      continue;
    }
    shadow_->draw_caster(mesh_for(*r), r->transform().local_to_world());
  }
  instances_->draw_casters(*shadow_, focus, budget_.shadow_radius, time_);
  const Screen& s = screen();
  shadow_->end(s.width, s.height);
  return true;
}

// Skinned bodies cast in the pose they are drawn in; other model meshes where they stand.
void GameRenderer::draw_model_caster(const MeshRenderer& r) {
  const ModelDraw d = model_draw(r);
  if (!d.model) return;
  joints_.clear();
  if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&r);
      skinned && skinned->skinned())
    skinned->joint_matrices(joints_);
  const Mat4 world = r.transform().local_to_world();
  for (const GpuMesh& part : meshes_.model(d.model).meshes[static_cast<std::size_t>(d.mesh)]) {
    if (part.skinned() && !joints_.empty())
      shadow_->draw_skinned_caster(part, joints_);
    else
      shadow_->draw_caster(part, world);
  }
}

const GpuMesh& GameRenderer::mesh_for(const MeshRenderer& r) {
  return meshes_.primitive(r.mesh);
}

namespace {

// Share of the view's height a model of this radius takes at this distance.
float screen_share(const Camera& camera, float radius, float distance) {
  const float half = std::tan(std::max(camera.field_of_view, 0.1f) * 0.5f * kDeg2Rad);
  return radius / std::max(distance * half, 1e-3f);
}

}  // namespace

GameRenderer::ModelDraw GameRenderer::model_draw(const MeshRenderer& r) {
  ModelDraw d;
  MeshChoice choice;
  if (r.draws_model()) {
    d.model = r.model;
    choice.mesh = r.model_mesh;
    choice.lods = r.lod_meshes;
  } else {
    d.model = find_model(r.mesh_name);  // a missing file is reported once, and nothing drawn
    if (!d.model) return {};
    auto found = named_meshes_.find(r.mesh_name);
    if (found == named_meshes_.end())
      found = named_meshes_.emplace(r.mesh_name, first_mesh(*d.model)).first;
    choice = found->second;
  }
  if (choice.mesh < 0 || choice.mesh >= static_cast<int>(d.model->meshes.size())) return {};
  d.mesh = choice.mesh;
  if (camera_ && !choice.lods.empty()) {
    const ModelMesh& mesh = d.model->meshes[static_cast<std::size_t>(d.mesh)];
    const Vec3 scale = r.transform().lossy_scale();
    const float radius = (mesh.bounds_max - mesh.bounds_min).length() * 0.5f *
                         std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    const float share = screen_share(
        *camera_, radius, distance(camera_->transform().position(), r.transform().position()));
    const int level = share > 0.12f ? 0 : share > 0.035f ? 1 : 2;
    if (level > 0)
      d.mesh = choice.lods[static_cast<std::size_t>(
          std::min<int>(level, static_cast<int>(choice.lods.size())) - 1)];
  }
  if (d.mesh >= static_cast<int>(d.model->meshes.size())) return {};
  return d;
}

void GameRenderer::draw_model(const MeshRenderer& r, const ModelDraw& d) {
  const MeshLibrary::ModelGpu& gpu = meshes_.model(d.model);
  const ModelMesh& mesh = d.model->meshes[static_cast<std::size_t>(d.mesh)];
  joints_.clear();
  if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&r))
    skinned->joint_matrices(joints_);
  const Mat4 world = r.transform().local_to_world();
  for (std::size_t i = 0; i < mesh.primitives.size(); ++i) {
    Material m = material_of(r, pictures_);
    const int index = mesh.primitives[i].material;
    if (index >= 0) {
      const ModelMaterial& mm = d.model->materials[static_cast<std::size_t>(index)];
      m.colour = m.colour * mm.base_color;
      if (mm.image >= 0 && mm.image < static_cast<int>(gpu.textures.size()))
        m.texture = &gpu.textures[static_cast<std::size_t>(mm.image)];
    }
    scene_->draw_model(gpu.meshes[static_cast<std::size_t>(d.mesh)][i], world, m, joints_);
  }
  ++stats_.meshes;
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
  const float fog_density = render_settings().fog ? render_settings().fog_density : 0.0f;
  const float past_fog = fog_density > 0 ? kPastFog / fog_density : 1e30f;
  for (const MeshRenderer* r : engine.find_components<MeshRenderer>()) {
    if (!r->is_active_and_enabled() || !camera.renders_layer(r->object().layer())) continue;
    // Whatever the fog has swallowed whole is not drawn (the terrain cover never is).
    if (!is_terrain_cover(*r) &&
        distance(eye, r->transform().position()) - bounding_reach(r->transform().local_to_world()) >
            past_fog)
      continue;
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
    const Renderer* look = nullptr;
    for (const Renderer* r : t->object().get_components<Renderer>()) {
      if (dynamic_cast<const MeshRenderer*>(r) == nullptr &&
          dynamic_cast<const MeshInstances*>(r) == nullptr) {
        look = r;
        break;
      }
    }
    draw_terrain(*t, look);
  }
}

// With a TerrainSurface the ground is drawn in its textures (tinted by the renderer's
// colour); otherwise in the renderer's material, or bare earth without one.
void GameRenderer::draw_terrain(const Terrain& t, const Renderer* look_from) {
  ++stats_.meshes;
  const TerrainSurface* surface = t.object().get_component<TerrainSurface>();
  if (surface == nullptr || !surface->enabled()) {
    Material material;
    material.colour = kBareEarth;
    if (look_from != nullptr) material = material_of(*look_from, pictures_);
    for (const GpuMesh* piece : terrain_in_view(t))
      scene_->draw(*piece, translation(t.origin()), material);
    return;
  }
  GroundTextures& textures = ground_textures(t, surface->look);
  TerrainLook look;
  look.colour_map = &textures.colour_map;
  look.detail = &textures.detail;
  look.origin = t.origin();
  look.size = {t.data().size.x, t.data().size.z};
  look.detail_distance = budget_.ground_detail_distance;
  // The textures carry the colour; the renderer's colour is for drawing without them.
  for (const GpuMesh* piece : terrain_in_view(t))
    scene_->draw_terrain(*piece, look, Color::white());
}

const std::vector<const GpuMesh*>& GameRenderer::terrain_in_view(const Terrain& t) {
  struct Seen {
    const GpuMesh* mesh;
    float distance;
  };
  std::vector<Seen> seen;
  const Frustum frustum = Frustum::from(view_.projection * view_.view);
  const Vec3 eye = view_.position;
  for (const MeshLibrary::TerrainPiece& piece : meshes_.terrain(t)) {
    const Vec3 lo = t.origin() + piece.low, hi = t.origin() + piece.high;
    if (frustum.box_outside(lo, hi)) continue;
    const Vec3 nearest{std::clamp(eye.x, lo.x, hi.x), std::clamp(eye.y, lo.y, hi.y),
                       std::clamp(eye.z, lo.z, hi.z)};
    const float d = distance(eye, nearest);
    if (terrain_fog_reach_ > 0 && d > terrain_fog_reach_ && hi.y < eye.y) continue;
    seen.push_back({&piece.mesh, d});
  }
  // Nearest first: the hills in front hide what lies behind them before it is shaded.
  std::sort(seen.begin(), seen.end(),
            [](const Seen& a, const Seen& b) { return a.distance < b.distance; });
  terrain_pieces_.clear();
  for (const Seen& s : seen) terrain_pieces_.push_back(s.mesh);
  return terrain_pieces_;
}

GameRenderer::GroundTextures& GameRenderer::ground_textures(const Terrain& t,
                                                            const GroundLook& look) {
  const std::shared_ptr<const TerrainData> data = t.shared_data();
  for (GroundTextures& g : grounds_)
    if (g.data.lock() == data && g.look == look) return g;
  // A run moves between a few environments of one terrain; keep those.
  std::erase_if(grounds_, [](const GroundTextures& g) { return g.data.expired(); });
  if (grounds_.size() >= 3) grounds_.erase(grounds_.begin());
  GroundTextures g;
  g.data = data;
  g.look = look;
  g.colour_map = Texture::from_picture(make_ground_colour_map(*data, t.origin(), look));
  g.detail = Texture::from_picture(make_ground_detail(look.kind));
  g.detail.set_repeat();
  grounds_.push_back(std::move(g));
  return grounds_.back();
}

void GameRenderer::gather_instances(Engine& engine, const Camera& camera) {
  std::vector<const MeshInstances*> sets;
  for (const MeshInstances* m : engine.find_components<MeshInstances>())
    if (m->is_active_and_enabled() && camera.renders_layer(m->object().layer())) sets.push_back(m);
  instances_->set_sets(std::move(sets));
}

void GameRenderer::draw_instances(const Camera& camera, const CameraView& view, const Fog& fog) {
  const float fog_reach = fog.enabled && fog.density > 0 ? kPastFog / fog.density : camera.far_clip;
  instances_->draw(*scene_, view, camera.field_of_view, std::min(fog_reach, camera.far_clip),
                   budget_.instances);
  stats_.instances += instances_->stats().drawn;
}

void GameRenderer::draw_mesh(const MeshRenderer& r) {
  if (is_terrain_cover(r)) {
    // The scene's ground look: the active terrain's surface in this renderer's material.
    if (const Terrain* t = Terrain::active()) {
      const Material material = material_of(r, pictures_);
      for (const GpuMesh* piece : terrain_in_view(*t))
        scene_->draw(*piece, translation(t->origin()), material);
      covered_terrain_ = t;
      ++stats_.meshes;
      return;
    }
  }
  if (r.mesh == PrimitiveMesh::named) {
    if (const ModelDraw d = model_draw(r); d.model) draw_model(r, d);
    return;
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
