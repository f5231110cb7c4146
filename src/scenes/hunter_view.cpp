// The HUNTER view of the main menu: the hunter in his gear (the model generator's figure)
// with the rifle he takes into the next hunt in his hands, standing on a patch of ground and
// drawn by a camera of his own behind a frame.
// The arrows turn him round so the player can look him over.
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/model_asset.h"
#include "platform/render/model_instance.h"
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
constexpr const char* kHunterModel = "hunter";

hs::SceneObject& part(hs::SceneObject& parent, const char* name, hs::PrimitiveMesh mesh, Vec3 at,
                      Vec3 scale, Color colour) {
  hs::SceneObject& o = parent.engine().create_object(name, &parent);
  o.transform().set_local_position(at);
  o.transform().set_local_scale(scale);
  o.add<hs::MeshRenderer>(mesh, colour);
  return o;
}

// The hunter's generated model, turned to face the camera (-z). Returns where a rifle's
// origin goes in his hands, the model's "RifleHold"; without the model (its error is in the
// log) the rifle is held where his hands would be.
hs::SceneObject& place_hunter(hs::SceneObject& turntable) {
  hs::Engine& engine = turntable.engine();
  hs::SceneObject& model = engine.create_object("Model", &turntable);
  model.transform().set_local_rotation(hs::Quat::euler(0, 180, 0));
  if (const hs::ModelRef hunter = hs::find_model(kHunterModel)) {
    const hs::PlacedModel placed = hs::place_model(model, hunter);
    if (hs::SceneObject* hold = placed.node(*hunter, "RifleHold")) return *hold;
  }
  hs::SceneObject& hold = engine.create_object("RifleHold", &model);
  hold.transform().set_local_position({0, 1.1f, 0.24f});
  hold.transform().set_local_rotation(hs::Quat::euler(-56, 0, 0));
  return hold;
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
  // Every rifle in his hands, the one chosen for the next hunt shown.
  hs::SceneObject& hold = place_hunter(turntable);
  for (int n = 0; n < kRifles; ++n) {
    hs::SceneObject& rifle = engine.create_object("Rifle" + std::to_string(n), &hold);
    rifle::place_rifle(rifle, n, false);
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
