// The model viewer: one model turning on a stand under a light, inspected with the
// orbiting camera and its panel (frame rate, reset, full screen, model scale, wireframe,
// camera mode). N and P step through every model, C through the clips of an animal.
// "animals" and "rifles" lay every species or rifle side by side at one scale, beside a
// one-metre bar, for a contact sheet.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/input/input.h"
#include "platform/render/model_instance.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "rifle/MainCam.h"
#include "scenes/gameplay/animal_models.h"
#include "scenes/gameplay/animal_rig.h"
#include "scenes/rifle/rifle_models.h"
#include "scenes/rifle_table.h"
#include "scenes/scenes.h"

namespace scenes {
namespace {

hs::SceneObject& block(hs::Engine& engine, const char* name, hs::SceneObject* parent,
                       hs::PrimitiveMesh mesh, hs::Vec3 pos, hs::Vec3 size, hs::Color color) {
  hs::SceneObject& o = engine.create_object(name, parent);
  o.transform().set_local_position(pos);
  o.transform().set_local_scale(size);
  o.add<hs::MeshRenderer>(mesh, color);
  return o;
}

std::vector<std::string> species_names() {
  std::vector<std::string> names;
  for (const gameplay::AnimalSpecies& s : gameplay::all_species()) names.emplace_back(s.name);
  return names;
}

// Every model the viewer steps through, animals first, then the rifles.
std::vector<std::string> viewer_models() {
  std::vector<std::string> names = species_names();
  for (int i = 0; i < RifleTable::Shared().size(); ++i) names.push_back(rifle::rifle_model_name(i));
  return names;
}

// The rifle number of a rifle model's name ("rifle3"), or -1.
int rifle_number(const std::string& name) {
  for (int i = 0; i < RifleTable::Shared().size(); ++i)
    if (name == rifle::rifle_model_name(i)) return i;
  return -1;
}

// An animal from its model file, playing `clip`.
hs::SceneObject* place_animal(hs::Engine& engine, const std::string& name, hs::Vec3 at, float yaw,
                              const std::string& clip) {
  const gameplay::AnimalRig* rig = gameplay::animal_rig(name);
  if (!rig) return nullptr;
  hs::SceneObject& root = engine.create_object(name);
  root.transform().set_position(at);
  root.transform().set_rotation(hs::Quat::euler(0, yaw, 0));
  gameplay::build_animal_model(root, *rig, false);
  auto& anim = root.add<hs::Animation>();
  anim.animate_offscreen = true;
  anim.play_automatically = false;
  for (const auto& [n, c] : rig->clips) anim.add_clip(c);
  if (hs::AnimationState* s = anim.state(clip)) s->wrap = hs::WrapMode::loop;
  anim.play(clip);
  return &root;
}

// Turns the model slowly and takes the viewer's keys.
class ModelTurntable final : public hs::Component {
 public:
  std::vector<std::string> models;
  int index = 0;
  int clip = 0;
  float degrees_per_second = 20;
  float seconds_per_clip = 4;  // the clips play in turn until C takes over

  void on_frame() override {
    transform().set_local_rotation(
        transform().local_rotation() *
        hs::Quat::euler(0, degrees_per_second * engine().time().delta, 0));
    const hs::Input& in = hs::input();
    if (!models.empty() && (in.get_key_down(hs::Key::n) || in.get_key_down(hs::Key::p))) {
      const int n = static_cast<int>(models.size());
      index = (index + (in.get_key_down(hs::Key::n) ? 1 : n - 1)) % n;
      viewer_model() = models[static_cast<std::size_t>(index)];
      engine().load_scene(kModelViewerName);
    }
    if (in.get_key_down(hs::Key::c)) {
      by_hand_ = true;
      next_clip();
    }
    clip_time_ += engine().time().delta;
    if (!by_hand_ && clip_time_ >= seconds_per_clip) next_clip();
  }

  void on_overlay(hs::Overlay& overlay) override {
    const float h = static_cast<float>(overlay.screen_height());
    std::string text = viewer_model();
    if (auto* a = first_animation()) text += "  -  " + a->current();
    overlay.label({10, h - 50, 600, 20}, text);
    overlay.label({10, h - 28, 600, 20}, "N / P: next or previous model   C: next clip");
  }

 private:
  hs::Animation* first_animation() {
    for (hs::Transform* t = &transform(); t; t = t->child_count() ? &t->child(0) : nullptr)
      if (auto* a = t->object().get_component<hs::Animation>()) return a;
    return nullptr;
  }
  bool by_hand_ = false;
  float clip_time_ = 0;

  void next_clip() {
    clip_time_ = 0;
    hs::Animation* a = first_animation();
    if (a && rifle_number(viewer_model()) >= 0) {
      // A rifle works its parts in turn: fire, bolt, reload, then rest.
      static const char* const kRifleClips[] = {"Shoot", "Bolt", "Reload", "Idle"};
      clip = (clip + 1) % 4;
      a->play(kRifleClips[clip]);
      return;
    }
    const gameplay::AnimalRig* rig = gameplay::animal_rig(viewer_model());
    if (!a || !rig || rig->clips.empty()) return;
    clip = (clip + 1) % static_cast<int>(rig->clips.size());
    const std::string& name = rig->clips[static_cast<std::size_t>(clip)].first;
    if (hs::AnimationState* s = a->state(name))
      s->wrap = name.rfind("death", 0) == 0 ? hs::WrapMode::once : hs::WrapMode::loop;
    a->play(name);
  }
};

// Names under each model of a contact sheet.
class SheetLabels final : public hs::Component {
 public:
  std::vector<std::pair<std::string, hs::Vec3>> labels;  // text and world point

  void on_overlay(hs::Overlay& overlay) override {
    hs::Camera* cam = hs::main_camera();
    if (!cam) return;
    for (const auto& [text, at] : labels) {
      const hs::Vec3 p = cam->world_to_screen_point(at);
      if (p.z <= 0) continue;
      hs::OverlayStyle style = hs::Overlay::box_style();
      overlay.label({p.x - 70, p.y + 4, 140, 20}, text, style);
    }
  }
};

hs::SceneObject& rifle_on_stand(hs::Engine& engine, int number) {
  hs::SceneObject& stand = engine.create_object("Stand");
  block(engine, "Base", &stand, hs::PrimitiveMesh::cylinder, {0, 0.05f, 0}, {1.2f, 0.1f, 1.2f},
        hs::Color::from_bytes(60, 60, 66));
  block(engine, "Post", &stand, hs::PrimitiveMesh::cylinder, {0, 0.55f, 0}, {0.12f, 0.45f, 0.12f},
        hs::Color::from_bytes(90, 90, 96));
  hs::SceneObject& rifle = engine.create_object("Rifle", &stand);
  rifle.transform().set_local_position({0, 1.15f, 0});
  rifle.transform().set_local_rotation(hs::Quat::euler(0, 90, 0));
  const RifleTable& table = RifleTable::Shared();
  if (number < table.size()) rifle::build_rifle_model(rifle, number, table.at(number));
  // The viewer shows the model on the main camera, not on a rifle camera.
  rifle::set_layer_recursive(rifle, 0);
  return rifle;
}

// The six rifles in two columns, muzzles to the right, at one scale beside a one-metre bar,
// each named under it. Returns the middle of the sheet and its height for the camera.
void rifle_sheet(hs::Engine& engine, hs::Vec3& centre, float& height) {
  const RifleTable& table = RifleTable::Shared();
  auto& labels = engine.create_object("Labels").add<SheetLabels>();
  constexpr float kColumn = 1.45f, kRow = 0.52f;
  const int rows = (table.size() + 1) / 2;
  for (int i = 0; i < table.size(); ++i) {
    const int column = i / rows, row = i % rows;
    const float x = static_cast<float>(column) * kColumn, y = -static_cast<float>(row) * kRow;
    hs::SceneObject& rifle = engine.create_object(rifle::rifle_model_name(i));
    rifle.transform().set_position({x, y, 0});
    rifle.transform().set_rotation(hs::Quat::euler(0, 90, 0));
    rifle::place_rifle(rifle, i, false);
    labels.labels.emplace_back(std::to_string(i) + "  " + table.at(i).name,
                               hs::Vec3{x + 0.1f, y - 0.17f, 0});
  }
  const float bottom = -static_cast<float>(rows - 1) * kRow - 0.3f;
  block(engine, "Metre", nullptr, hs::PrimitiveMesh::box, {0.1f, bottom, 0}, {1.0f, 0.015f, 0.015f},
        hs::Color::from_bytes(230, 60, 40));
  labels.labels.emplace_back("1 m", hs::Vec3{0.1f, bottom - 0.01f, 0});
  centre = {kColumn * 0.5f + 0.1f, bottom * 0.5f + 0.08f, 0};
  height = std::max(-bottom + 0.45f, (2 * kColumn + 0.2f) * 720.0f / 1280.0f);
}

// Every species in three rows of about the same width facing right, the same scale, a
// one-metre bar at each row's start. Returns the middle of the sheet and its size for the
// camera.
void animal_sheet(hs::Engine& engine, hs::Vec3& centre, float& height) {
  auto& labels = engine.create_object("Labels").add<SheetLabels>();
  constexpr int kRows = 3;
  constexpr float kGap = 0.7f, kRowHeight = 5.4f;      // the giraffe's head clears the row above
  std::vector<std::pair<std::string, float>> animals;  // name and the width it takes
  float total = 0;
  for (const std::string& name : species_names()) {
    const gameplay::AnimalRig* rig = gameplay::animal_rig(name);
    if (!rig) continue;
    animals.emplace_back(name, std::max(rig->length + 0.2f, 1.3f));  // room for the name
    total += animals.back().second + kGap;
  }
  float widest = 0, x = 0;
  int row = -1;
  for (const auto& [name, length] : animals) {
    if (row < 0 || (row < kRows - 1 && x + length * 0.5f > total / kRows)) {
      widest = std::max(widest, x);
      ++row;
      x = 0.6f;
      const float y = -static_cast<float>(row) * kRowHeight;
      block(engine, "Metre", nullptr, hs::PrimitiveMesh::box, {0.05f, y + 0.5f, 0},
            {0.08f, 1.0f, 0.08f}, hs::Color::from_bytes(230, 60, 40));
      labels.labels.emplace_back("1 m", hs::Vec3{-0.3f, y, 0});
    }
    const float y = -static_cast<float>(row) * kRowHeight;
    x += length * 0.5f;
    place_animal(engine, name, {x, y, 0}, 90, "idle");
    labels.labels.emplace_back(name, hs::Vec3{x, y, 0});
    x += length * 0.5f + kGap;
  }
  widest = std::max(widest, x);
  const float rows_height = kRowHeight * static_cast<float>(row + 1);
  centre = {widest * 0.5f - 0.3f, -rows_height * 0.5f + kRowHeight * 0.8f, 0};
  height = std::max(rows_height + 0.4f, (widest + 1.0f) * 720.0f / 1280.0f) * 1.03f;
}

}  // namespace

std::string& viewer_model() {
  static std::string name;
  return name;
}

void build_model_viewer_scene(hs::Engine& engine, hs::Scene&) {
  hs::SceneObject& sun = engine.create_object("Light");
  sun.transform().set_rotation(hs::Quat::euler(50, -30, 0));
  sun.add<hs::Light>();
  hs::render_settings().ambient_light = hs::Color(0.45f, 0.47f, 0.5f, 1);

  hs::SceneObject& cam = engine.create_object("Main Camera");
  cam.set_tag("MainCamera");
  auto& camera = cam.add<hs::Camera>();
  camera.clear_flags = hs::CameraClear::solid_color;
  camera.background = hs::Color::from_bytes(40, 44, 52);

  const std::string& wanted = viewer_model();
  if (wanted == "animals" || wanted == "rifles") {
    hs::Vec3 centre;
    float height = 0;
    if (wanted == "animals")
      animal_sheet(engine, centre, height);
    else
      rifle_sheet(engine, centre, height);
    // Far away through a narrow lens: nearly the same scale front and back.
    camera.field_of_view = 4.0f;
    camera.far_clip = 2000.0f;
    const float distance = height * 0.5f / std::tan(camera.field_of_view * 0.5f * hs::kDeg2Rad);
    cam.transform().set_position(centre + hs::Vec3{0, 0, -distance});
    camera.background = hs::Color::from_bytes(214, 220, 226);
    return;
  }
  hs::SceneObject* target = nullptr;
  float size = 1.0f;
  const bool animal = !wanted.empty() && rifle_number(wanted) < 0;
  if (const gameplay::AnimalRig* rig = animal ? gameplay::animal_rig(wanted) : nullptr) {
    hs::SceneObject& stand = engine.create_object("Stand");
    // It starts three-quarter on, head to the left: the side a person knows an animal by.
    stand.transform().set_rotation(hs::Quat::euler(0, -120, 0));
    auto& turn = stand.add<ModelTurntable>();
    turn.models = viewer_models();
    turn.index = static_cast<int>(std::find(turn.models.begin(), turn.models.end(), wanted) -
                                  turn.models.begin());
    hs::SceneObject* animal = place_animal(engine, wanted, {}, 0, "idle");
    if (animal) animal->transform().set_parent(&stand.transform(), false);
    target = &stand;
    size = std::max(rig->length, rig->shoulder_height * 1.4f);
  } else {
    const int number = std::max(rifle_number(wanted), 0);
    hs::SceneObject& rifle = rifle_on_stand(engine, number);
    if (!wanted.empty()) {
      auto& turn = rifle.transform().parent()->object().add<ModelTurntable>();
      turn.models = viewer_models();
      turn.index = static_cast<int>(std::find(turn.models.begin(), turn.models.end(), wanted) -
                                    turn.models.begin());
    }
    target = &rifle;
  }
  cam.transform().set_local_euler_angles({20, 0, 0});
  auto& viewer = cam.add<MainCam>();
  viewer.target = target;
  viewer.yadd = animal ? size * 0.4f : 0.15f;
  viewer.distance = animal ? size * 1.6f : 1.5f;
  viewer.zoomStep = 0.1f * size;
}

}  // namespace scenes
