// The HUNTER view of the main menu: the hunter in his gear with the rifle he takes into the
// next hunt, standing on a patch of ground and drawn by a camera of his own behind a frame.
// The arrows turn him round so the player can look him over.
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/render.h"
#include "scenes/main_menu_parts.h"
#include "scenes/rifle/rifle_models.h"
#include "scenes/rifle_card.h"
#include "scenes/rifle_table.h"
#include "scenes/ui_kit.h"
#include "shell/Guns_Selection_Tarn.h"

namespace scenes::main_menu {
namespace {

namespace kit = ui_kit;
using hs::Color;
using hs::Vec3;

// Far to the side of the menu's other 3D (the gun shop's stand at the origin), on a layer
// only the hunter's camera draws.
constexpr Vec3 kStageAt{60, 0, 0};
constexpr int kStageLayer = 27;
constexpr int kRifles = 6;
constexpr float kTurnStep = 45;

hs::SceneObject& part(hs::SceneObject& parent, const char* name, hs::PrimitiveMesh mesh, Vec3 at,
                      Vec3 scale, Color colour) {
  hs::SceneObject& o = parent.engine().create_object(name, &parent);
  o.transform().set_local_position(at);
  o.transform().set_local_scale(scale);
  o.add<hs::MeshRenderer>(mesh, colour);
  return o;
}

// A hunter of plain shapes: boots, trousers, a jacket with a blaze-orange vest, arms, a head
// under a blaze-orange cap. About 1.8 m tall, facing the camera (-z).
void build_figure(hs::SceneObject& hunter) {
  using M = hs::PrimitiveMesh;
  const Color boots = Color::from_bytes(48, 36, 26), trousers = Color::from_bytes(70, 74, 52);
  const Color jacket = Color::from_bytes(86, 96, 62), blaze = Color::from_bytes(236, 110, 30);
  const Color skin = Color::from_bytes(214, 170, 136), belt = Color::from_bytes(40, 30, 22);
  for (float side : {-1.0f, 1.0f}) {
    part(hunter, "Boot", M::box, {side * 0.11f, 0.06f, -0.03f}, {0.13f, 0.12f, 0.26f}, boots);
    part(hunter, "Leg", M::capsule, {side * 0.11f, 0.5f, 0}, {0.15f, 0.4f, 0.15f}, trousers);
    part(hunter, "Arm", M::capsule, {side * 0.27f, 1.2f, -0.05f}, {0.12f, 0.3f, 0.12f}, jacket);
    part(hunter, "Hand", M::sphere, {side * 0.24f, 0.95f, -0.16f}, {0.09f, 0.09f, 0.09f}, skin);
  }
  part(hunter, "Jacket", M::box, {0, 1.18f, 0}, {0.46f, 0.56f, 0.26f}, jacket);
  part(hunter, "Vest", M::box, {0, 1.22f, -0.005f}, {0.48f, 0.42f, 0.27f}, blaze);
  part(hunter, "Belt", M::box, {0, 0.91f, 0}, {0.44f, 0.06f, 0.25f}, belt);
  part(hunter, "Neck", M::cylinder, {0, 1.5f, 0}, {0.1f, 0.05f, 0.1f}, skin);
  part(hunter, "Head", M::sphere, {0, 1.62f, 0}, {0.22f, 0.25f, 0.22f}, skin);
  part(hunter, "Cap", M::cylinder, {0, 1.74f, 0}, {0.23f, 0.05f, 0.23f}, blaze);
  part(hunter, "Peak", M::box, {0, 1.71f, -0.14f}, {0.18f, 0.02f, 0.12f}, blaze);
}

// Shows the rifle chosen for the next hunt in the hunter's hands, and its name, each time
// the view opens.
class HunterStage : public hs::Component {
 public:
  std::vector<hs::Ref<hs::SceneObject>> rifles;
  hs::Ref<hs::Text> rifle_name;
  hs::Ref<hs::SceneObject> turntable;

  void on_enable() override {
    const int chosen = Guns_Selection_Tarn::g_no;
    for (int n = 0; n < static_cast<int>(rifles.size()); ++n)
      if (hs::SceneObject* r = rifles[static_cast<std::size_t>(n)].get())
        r->set_active(n == chosen);
    const RifleTable& table = RifleTable::Shared();
    if (hs::Text* t = rifle_name.get())
      t->text = chosen >= 0 && chosen < table.size() ? "RIFLE: " + rifle_card(table.at(chosen)).name
                                                     : std::string();
  }
  void turn(float degrees) {
    if (hs::SceneObject* t = turntable.get()) {
      yaw_ += degrees;
      t->transform().set_local_rotation(hs::Quat::euler(0, yaw_, 0));
    }
  }
  float yaw() const { return yaw_; }

 private:
  float yaw_ = 0;
};

HunterStage& build_stage(hs::Engine& engine) {
  hs::SceneObject& stage = engine.create_object("HunterStage");
  stage.transform().set_position(kStageAt);
  HunterStage& look = stage.add<HunterStage>();
  hs::SceneObject& ground = engine.create_object("Ground", &stage);
  part(ground, "Patch", hs::PrimitiveMesh::cylinder, {0, -0.02f, 0}, {1.6f, 0.02f, 1.6f},
       Color::from_bytes(92, 104, 60));
  hs::SceneObject& turntable = engine.create_object("Hunter", &stage);
  look.turntable = turntable;
  build_figure(turntable);
  // Held at port arms across the chest, muzzle up to his left.
  hs::SceneObject& grip = engine.create_object("RifleGrip", &turntable);
  grip.transform().set_local_position({0.02f, 1.1f, -0.24f});
  grip.transform().set_local_rotation(hs::Quat::euler(0, 0, 38));
  for (int n = 0; n < kRifles; ++n) {
    hs::SceneObject& rifle = engine.create_object("Rifle" + std::to_string(n), &grip);
    hs::SceneObject& model = engine.create_object("Model", &rifle);
    model.transform().set_local_rotation(hs::Quat::euler(0, 90, 0));
    rifle::place_rifle(model, n, false);
    look.rifles.emplace_back(rifle);
  }
  hs::SceneObject& cam = engine.create_object("HunterCamera", &stage);
  cam.transform().set_local_position({0, 0.98f, -4.8f});
  hs::Camera& camera = cam.add<hs::Camera>();
  camera.depth = 2;
  camera.field_of_view = 34;
  camera.clear_flags = hs::CameraClear::depth_only;
  camera.culling_mask = 1u << kStageLayer;
  rifle::set_layer_recursive(stage, kStageLayer);
  stage.set_active(false);
  return look;
}

}  // namespace

void build_character_view(hs::Engine& engine, hs::SceneObject& canvas, USER_INTERFACE& menu,
                          hs::Button& opener) {
  // No backdrop over the middle: the hunter's camera draws under the canvas.
  hs::SceneObject& p = kit::panel(engine, "CharacterView", canvas, false);
  kit::image(engine, "ShadeLeft", p, {-440, 0}, {400, 720}, Color::from_bytes(12, 20, 14, 235));
  kit::image(engine, "ShadeRight", p, {440, 0}, {400, 720}, Color::from_bytes(12, 20, 14, 235));
  kit::label(engine, "Name", p, "HUNTER", kit::clear_of_top_banner({0, 290}, {600, 80}), {600, 80},
             48)
      .color = kit::kTitleColour;
  hs::Image& frame =
      kit::image(engine, "Portrait", p, {0, -10}, {480, 520}, Color::from_bytes(0, 0, 0, 20));
  frame.outline = Color::from_bytes(200, 170, 90, 220);
  frame.outline_width = 2;
  frame.raycast_target = false;
  HunterStage& stage = build_stage(engine);
  hs::Text& rifle = kit::label(engine, "RifleName", p, "", {0, -250}, {460, 40}, 26,
                               hs::TextAnchor::middle_center);
  stage.rifle_name = rifle;
  hs::Ref<HunterStage> stage_ref(stage);
  auto turn = [stage_ref](float degrees) {
    if (HunterStage* s = stage_ref.get()) s->turn(degrees);
  };
  hs::Button& left = kit::button(engine, "LeftBtn", p, "<", {-300, 0}, {80, 80});
  kit::on_click<USER_INTERFACE>(left, menu, [](USER_INTERFACE& m) { m.ClickLeft(); });
  left.add_listener([turn] { turn(-kTurnStep); });
  hs::Button& right = kit::button(engine, "RightBtn", p, ">", {300, 0}, {80, 80});
  kit::on_click<USER_INTERFACE>(right, menu, [](USER_INTERFACE& m) { m.ClickRight(); });
  right.add_listener([turn] { turn(kTurnStep); });
  hs::Button& ok = kit::button(engine, "OkayBtn", p, "OK", {0, -318}, {220, 48});
  kit::on_click<USER_INTERFACE>(ok, menu, [](USER_INTERFACE& m) { m.OnOkay(); });
  // The menu's handlers switch the main panel; the view and the hunter open and close with them.
  hs::Ref<hs::SceneObject> view(p);
  hs::Ref<hs::SceneObject> stage_object(stage.object());
  ok.add_listener([view, stage_object] {
    shell::Hide(view);
    shell::Hide(stage_object);
  });
  opener.add_listener([view, stage_object] {
    shell::Show(view);
    shell::Show(stage_object);
  });
}

}  // namespace scenes::main_menu
