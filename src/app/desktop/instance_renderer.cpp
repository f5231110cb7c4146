/*
 * Draws large sets of model copies with instancing, for the camera and for the shadow map. For
 * each set it finds or loads the model, rebuilds the sorted grid if the set's revision has
 * changed, selects copies into a reused list, uploads them and draws. One GL buffer serves all
 * these draws, so an upload must be followed by its own draw before the next upload. Models and
 * grids are cached between frames, and a GL context must be current throughout, from creation to
 * destruction.
 */
#include "app/desktop/instance_renderer.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/vegetation_models.h"
#include "platform/core/log.h"

namespace hs::desktop {
namespace {

// The card picture: the model's albedo seen from the side, shaded a little by how its
// surfaces face, transparent around it.
constexpr const char* kBakeVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform vec2 u_half;  // half width, height of the model
out vec3 v_normal;
out vec2 v_uv;
void main() {
  v_normal = a_normal;
  v_uv = a_uv;
  gl_Position = vec4(a_position.x / u_half.x, a_position.y / u_half.y * 2.0 - 1.0,
                     -a_position.z / (u_half.x * 2.0), 1.0);
}
)";

// Texels under half alpha are dropped, so the cleared background with alpha 0 shows through there,
// and all that is drawn has alpha 1. A surface facing the viewer (n.z = 1) gets 1.05 of its
// colour, one facing up 0.9, one facing away 0.55.
constexpr const char* kBakeFragment = R"(#version 330 core
in vec3 v_normal;
in vec2 v_uv;
uniform sampler2D u_texture;
out vec4 out_colour;
void main() {
  vec4 c = texture(u_texture, v_uv);
  if (c.a < 0.5) discard;
  vec3 n = normalize(v_normal);
  out_colour = vec4(c.rgb * (0.8 + 0.25 * n.z + 0.1 * n.y), 1.0);
}
)";

constexpr int kCardWidth = 128;
constexpr int kCardHeight = 256;

}  // namespace

std::unique_ptr<InstanceRenderer> InstanceRenderer::create(std::string& error) {
  auto baker = ShaderProgram::build(kBakeVertex, kBakeFragment, error);
  if (!baker) {
    error = "card shader: " + error;
    return nullptr;
  }
  return std::unique_ptr<InstanceRenderer>(new InstanceRenderer(std::move(*baker)));
}

InstanceRenderer::InstanceRenderer(ShaderProgram card_baker) : card_baker_(std::move(card_baker)) {
  glGenBuffers(1, &buffer_);
}

InstanceRenderer::~InstanceRenderer() {
  if (buffer_ != 0) glDeleteBuffers(1, &buffer_);
}

// A failed load is stored as null too, so an unknown name is looked for and logged once, not every
// frame. The pointer stays valid as long as the renderer, since entries are never erased.
const GpuModel* InstanceRenderer::model(const std::string& name) {
  auto found = models_.find(name);
  if (found != models_.end()) return found->second.get();
  std::unique_ptr<GpuModel> m;
  if (std::optional<ModelLods> lods = load_vegetation_model(name)) {
    m = std::make_unique<GpuModel>();
    m->full = GpuMesh(lods->full);
    m->reduced = GpuMesh(lods->reduced);
    m->texture = Texture::from_picture(lods->texture);
    m->size = lods->size;
    m->cut_out = lods->cut_out;
    // Grass and small stones are never seen from far enough to need a card.
    if (lods->size.height > 2.0f) bake_card(*m);
  } else {
    log_warning("renderer: no model named \"" + name + "\" for its copies; they are not drawn");
  }
  return models_.emplace(name, std::move(m)).first->second.get();
}

void InstanceRenderer::bake_card(GpuModel& model) {
  // A model is first asked for in the middle of a draw, so the target and viewport in use are
  // noted here and put back before either way out.
  GLint previous = 0, viewport[4];
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLuint colour = 0, depth = 0, framebuffer = 0;
  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kCardWidth, kCardHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kCardWidth, kCardHeight);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glViewport(0, 0, kCardWidth, kCardHeight);
    // The model's own mean colour around it, so filtered edges do not darken.
    glClearColor(0.2f, 0.28f, 0.16f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both sides of leaves and other thin surfaces must show in the picture, so culling is off for
    // this one draw.
    glDisable(GL_CULL_FACE);
    card_baker_.use();
    // The margins keep the outline off the picture's border. They must match card_size in draw: a
    // half width of 1.05 radii is the 2.1 radii there, and both use 1.02 heights. A model of
    // radius 2 and height 8 gives a card of 4.2 by 8.16.
    card_baker_.set("u_half", Vec2{model.size.radius * 1.05f, model.size.height * 1.02f});
    card_baker_.set("u_texture", 0);
    model.texture.bind(0);
    model.full.draw();
    glEnable(GL_CULL_FACE);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteRenderbuffers(1, &depth);
  // The card stays empty on this path, which draw reads as a card threshold of 0, so the reduced
  // model is used at any distance.
  if (!complete) {
    glDeleteTextures(1, &colour);
    log_warning("renderer: cannot draw the far cards of trees; far trees are drawn as models");
    return;
  }
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  // Must come after the model is drawn, as the smaller levels are made from the finished picture;
  // the minifying filter above needs them.
  glGenerateMipmap(GL_TEXTURE_2D);
  model.card = Texture::adopt(colour, kCardWidth, kCardHeight);
}

// Compares addresses only, so the key of a set that no longer exists is dropped without being
// read. The models stay cached.
void InstanceRenderer::keep_only(const std::vector<const MeshInstances*>& alive) {
  std::erase_if(states_, [&](const auto& item) {
    return std::find(alive.begin(), alive.end(), item.first) == alive.end();
  });
}

// A new state starts with a revision of all ones, so its first use builds the grid. After that the
// copies are sorted again only when the set reports another revision.
InstanceRenderer::SetState& InstanceRenderer::state_for(const MeshInstances& set,
                                                        const GpuModel& model) {
  SetState& s = states_[&set];
  if (s.revision != set.revision()) {
    s.revision = set.revision();
    s.grid.build(set.instances(), model.size);
  }
  return s;
}

// Leaves the buffer bound; draw and draw_casters unbind it once after their loops.
void InstanceRenderer::upload(const std::vector<InstanceData>& data) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // A fresh store each time: the driver need not wait for the last draw from it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(InstanceData)),
               data.data(), GL_STREAM_DRAW);
}

void InstanceRenderer::draw(ScenePass& pass, const CameraView& view, float fov_degrees,
                            float fog_reach, const InstanceBudget& budget) {
  stats_ = {};
  CullView cull;
  cull.frustum = Frustum::from(view.projection * view.view);
  cull.eye = view.position;
  // A field of view of 60 degrees gives about 1.73 and one of 10 degrees about 11.4, so zooming in
  // makes the same copy count as 6.6 times larger and raises its detail. The lower limit of 0.5
  // degrees keeps the tangent above zero.
  cull.screen_scale = 1.0f / std::tan(std::max(fov_degrees, 0.5f) * 0.5f * kDeg2Rad);
  cull.full_detail_above = budget.full_detail_above;
  for (const MeshInstances* set : sets_) {
    const GpuModel* m = model(set->mesh_name);
    if (m == nullptr) continue;
    SetState& s = state_for(*set, *m);
    float reach = set->draw_distance * budget.distance_scale;
    if (set->shorten_with_quality) reach *= budget.near_distance_scale;
    // A set reaching 600 m with a distance scale of 0.5 gets 300 m, or 200 m if fog_reach is 200:
    // copies beyond the fog are not worth drawing.
    cull.draw_distance = std::min(reach, fog_reach);
    cull.card_below = m->card.empty() ? 0.0f : set->card_below * budget.card_scale;
    cull.keep_share = set->thin_with_quality ? budget.keep_share : 1.0f;
    // select_instances appends, so without this the copies of the previous set would be drawn
    // again with this set's model.
    selection_.clear();
    select_instances(s.grid, cull, selection_);
    ++stats_.sets;
    stats_.drawn += static_cast<int>(selection_.total());
    stats_.cards += static_cast<int>(selection_.cards.size());
    InstancedLook look;
    look.colour = set->material().color;
    look.texture = &m->texture;
    look.cut_out = m->cut_out;
    look.sway = set->sway;
    look.height = m->size.height;
    // Cards far out are drawn first: nearer models then fail the depth test less often.
    if (!selection_.cards.empty()) {
      upload(selection_.cards);
      InstancedLook card = look;
      card.texture = &m->card;
      card.card_size = {m->size.radius * 2.1f, m->size.height * 1.02f};
      pass.draw_cards(buffer_, static_cast<int>(selection_.cards.size()), card);
    }
    if (!selection_.reduced.empty()) {
      upload(selection_.reduced);
      pass.draw_instances(m->reduced, buffer_, static_cast<int>(selection_.reduced.size()), look);
    }
    if (!selection_.full.empty()) {
      upload(selection_.full);
      pass.draw_instances(m->full, buffer_, static_cast<int>(selection_.full.size()), look);
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Casters come from the square around the focus, not from the camera's view, since a copy out of
// sight can still throw a shadow into it. They all use the reduced model, and the frame's stats
// are left alone.
void InstanceRenderer::draw_casters(ShadowMap& shadow, Vec3 focus, float radius, float time) {
  for (const MeshInstances* set : sets_) {
    if (!set->cast_shadows) continue;
    const GpuModel* m = model(set->mesh_name);
    if (m == nullptr) continue;
    SetState& s = state_for(*set, *m);
    casters_.clear();
    // Tall casters outside the square still throw their shadow into it.
    select_casters(s.grid, focus, radius, m->size.height, casters_);
    if (casters_.empty()) continue;
    upload(casters_);
    shadow.draw_instanced_casters(m->reduced, buffer_, static_cast<int>(casters_.size()), set->sway,
                                  m->size.height, time);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace hs::desktop
