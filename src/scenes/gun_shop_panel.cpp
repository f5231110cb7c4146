// The gun shop step of the mission selection: the rifle display with its six models, the
// specification cards, the price, cash and messages, and the inspection camera.
#include <array>
#include <string>

#include "platform/render/render.h"
#include "scenes/main_menu_parts.h"
#include "scenes/rifle/rifle_models.h"
#include "scenes/rifle_card.h"
#include "scenes/rifle_table.h"
#include "scenes/ui_kit.h"
#include "shell/CameraLookSc.h"
#include "shell/Guns_Selection_Tarn.h"
#include "shell/LevelSelection_Tarn.h"

namespace scenes::main_menu {
namespace {

namespace kit = ui_kit;
using hs::Color;
using hs::Vec2;
using hs::Vec3;
using Shop = Guns_Selection_Tarn;

constexpr int kRifles = 6;

// A rifle's own model lying along x with its muzzle to the right, its middle over the
// stand. What it does is in assets/rifles.txt, which the cards read, so the shop never
// promises another rifle than the one the hunt hands out.
hs::SceneObject& rifle_model(hs::Engine& engine, hs::SceneObject& stand, int number) {
  hs::SceneObject& rifle = engine.create_object("Gun" + std::to_string(number), &stand);
  hs::SceneObject& model = engine.create_object("Model", &rifle);
  model.transform().set_local_rotation(hs::Quat::euler(0, 90, 0));
  model.transform().set_local_position({-0.15f, 0, 0});
  rifle::place_rifle(model, number, false);
  return rifle;
}

// The rifle on show's card, left of the stand: its name, each figure with a bar against the
// shop's best, and under it where the round strikes below the aim at each range.
hs::SceneObject& spec_card(hs::Engine& engine, hs::SceneObject& panel, int number) {
  hs::SceneObject& card =
      kit::box(engine, "Specification" + std::to_string(number), panel, {-470, -75}, {300, 260});
  hs::Image& face = card.add<hs::Image>();
  face.color = Color::from_bytes(10, 16, 12, 215);
  face.outline = Color::from_bytes(110, 130, 100, 200);
  face.outline_width = 2;
  const scenes::RifleTable& table = scenes::RifleTable::Shared();
  // An unreadable table has been reported; the card stays blank rather than invent figures.
  const RifleCard figures = number < table.size() ? rifle_card(table.at(number)) : RifleCard{};
  const std::array<float, 4> shares = figure_shares(table, number);
  kit::label(engine, "Name", card, figures.name, {0, 100}, {280, 44}, 28).color = kit::kTitleColour;
  for (std::size_t i = 0; i < figures.rows.size(); ++i) {
    const auto& [title, value] = figures.rows[i];
    const float y = 52.0f - 50.0f * static_cast<float>(i);
    kit::label(engine, title, card, title, {-60, y}, {150, 30}, 20, hs::TextAnchor::middle_left);
    kit::label(engine, title + "Value", card, value, {80, y}, {120, 30}, 20,
               hs::TextAnchor::middle_right);
    kit::image(engine, title + "Track", card, {0, y - 19}, {270, 9}, Color::from_bytes(34, 40, 36))
        .raycast_target = false;
    hs::Image& bar = kit::image(engine, title + "Bar", card, {0, y - 19}, {268, 7},
                                i == 3 ? Color::from_bytes(214, 104, 70)    // recoil is a cost
                                       : Color::from_bytes(220, 176, 64));  // the more the better
    bar.type = hs::ImageType::filled;
    bar.fill_method = hs::FillMethod::horizontal;
    bar.set_fill_amount(shares[i]);
    bar.raycast_target = false;
  }
  // The drop table on a strip under the card: where the round strikes below the aim at each
  // range, one column a range.
  hs::SceneObject& drops = kit::box(engine, "DropTable", card, {0, -192}, {300, 104});
  drops.add<hs::Image>().color = Color::from_bytes(10, 16, 12, 215);
  kit::label(engine, "DropTitle", drops, "DROP BELOW THE AIM, CM", {0, 32}, {290, 28}, 17);
  for (std::size_t i = 0; i < figures.drop.size(); ++i) {
    const auto& [range, cm] = figures.drop[i];
    const float x = -105.0f + 70.0f * static_cast<float>(i);
    const std::string column = "Drop" + std::to_string(i);
    kit::label(engine, column + "Range", drops, range, {x, 2}, {70, 28}, 17);
    kit::label(engine, column, drops, cm, {x, -28}, {70, 32}, 22);
  }
  card.set_active(number == Shop::g_no);
  return card;
}

hs::SceneObject& point(hs::Engine& engine, hs::SceneObject& parent, const std::string& name,
                       Vec3 at) {
  hs::SceneObject& p = engine.create_object(name, &parent);
  p.transform().set_position(at);
  return p;
}

// Where the camera goes to look at each part of the rifle on the stand, and what it
// looks at there: the butt, the action, the magazine, the scope and the muzzle of the
// models as they lie on the stand (receiver 0.15 m left of its middle).
void build_inspection(hs::Engine& engine, hs::SceneObject& models, CameraLookSc& look,
                      hs::SceneObject& stand) {
  hs::SceneObject& points = engine.create_object("InspectionPoints", &models);
  look.backBut = point(engine, points, "backBut", {-0.75f, 0.15f, -0.55f});
  look.backbuLook = point(engine, points, "backbuLook", {-0.48f, -0.05f, 0.0f});
  look.body = point(engine, points, "body", {-0.1f, 0.2f, -0.6f});
  look.bodyLook = point(engine, points, "bodyLook", {-0.15f, 0.0f, 0.0f});
  look.mag = point(engine, points, "mag", {0.05f, -0.25f, -0.5f});
  look.magLook = point(engine, points, "magLook", {-0.12f, -0.07f, 0.0f});
  look.scope = point(engine, points, "scope", {-0.1f, 0.35f, -0.45f});
  look.scopeLook = point(engine, points, "scopeLook", {-0.17f, 0.05f, 0.0f});
  look.muzzle = point(engine, points, "muzzle", {0.75f, 0.1f, -0.45f});
  look.muzzleLook = point(engine, points, "muzzleLook", {0.58f, 0.0f, 0.0f});
  look.targetPos = point(engine, points, "targetPos", {0, 0, -2});
  look.targetLook = point(engine, points, "targetLook", {0, 0, 0});
  look.gun = stand;
}

// The 3D display: the stand the models turn on, the inspection camera and its points.
void build_display(hs::Engine& engine, Shop& shop, LevelSelection_Tarn& selection) {
  hs::SceneObject& models = engine.create_object("GunsModels");
  selection.GunsModels = models;
  hs::SceneObject& stand = engine.create_object("GunsPrefebs", &models);
  shop.GunsPrefebs = stand;
  for (int n = 0; n < kRifles; ++n) {
    hs::SceneObject& rifle = rifle_model(engine, stand, n);
    // The rifle chosen earlier in this run is the one on the stand when the shop opens.
    rifle.set_active(n == Shop::g_no);
    shop.Gun_Model.push_back(rifle);
  }
  hs::SceneObject& cam = engine.create_object("GunCamera", &models);
  cam.transform().set_position({0, 0, -2});
  hs::Camera& camera = cam.add<hs::Camera>();
  camera.depth = 1;
  camera.clear_flags = hs::CameraClear::depth_only;
  camera.culling_mask &= ~(1u << kRiflePictureLayer);  // the cards' rifles are not on the stand
  build_inspection(engine, models, cam.add<CameraLookSc>(), stand);
  models.set_active(false);
}

void build_messages(hs::Engine& engine, hs::SceneObject& panel, Shop& shop) {
  shop.cash = kit::label(engine, "Cash", panel, "$ 0", {480, 300}, {260, 50}, 32,
                         hs::TextAnchor::middle_right);
  // Under the rifle on the stand: the padlock and the price of a rifle still to buy.
  shop.CashRequired = kit::label(engine, "CashRequired", panel, "", {0, -160}, {300, 50}, 34);
  hs::SceneObject& lock = kit::lock_icon(engine, "LockImage", panel, {-112, -160}, 40);
  lock.set_active(false);
  shop.LockImage = lock;
  hs::Text& bought =
      kit::label(engine, "PurchasedText", panel, "PURCHASED!", {0, -98}, {600, 56}, 36);
  bought.color = Color::from_bytes(120, 230, 120);
  bought.object().set_active(false);
  shop.PurchasedText = bought.object();
  hs::Text& low =
      kit::label(engine, "LowCashText", panel, "NOT ENOUGH COINS", {0, -98}, {600, 56}, 36);
  low.color = Color::from_bytes(240, 90, 80);
  low.object().set_active(false);
  shop.LowCashText = low.object();
}

void build_controls(hs::Engine& engine, hs::SceneObject& panel, Shop& shop,
                    LevelSelection_Tarn& selection) {
  auto shop_click = [&shop](hs::Button& b, std::function<void(Shop&)> fn) {
    kit::on_click<Shop>(b, shop, std::move(fn));
  };
  shop_click(kit::button(engine, "PreviousBtn", panel, "<", {-250, 0}, {80, 80}),
             [](Shop& s) { s.PreviousModleBtn(); });
  shop_click(kit::button(engine, "NextBtn", panel, ">", {250, 0}, {80, 80}),
             [](Shop& s) { s.NextModleBtn(); });
  // Buy and Select stay clear of a bottom banner ad on phones up to 21:9, where the canvas
  // is shorter than 720 units and the banner taller than 50 pixels.
  hs::Button& buy = kit::button(engine, "GunsBuy", panel, "BUY", {0, -225}, {260, 70});
  shop_click(buy, [](Shop& s) { s.buy_Guns(); });
  shop.GunsBuy = buy.object();
  hs::Button& go = kit::button(engine, "Selectbtn", panel, "SELECT", {0, -225}, {260, 70},
                               Color::from_bytes(60, 120, 50));
  kit::on_click<LevelSelection_Tarn>(go, selection, [](LevelSelection_Tarn& s) { s.Start_Game(); });
  shop.Selectbtn = go.object();
  selection.Start_button = go;

  // Inspection: fly the camera to a part of the rifle, and back to the turning view.
  if (CameraLookSc* look = selection.GunsModels->get_component_in_children<CameraLookSc>(true)) {
    struct PartButton {
      const char* name;
      const char* caption;
      void (CameraLookSc::*fn)();
    };
    const PartButton parts[] = {{"StockBtn", "STOCK", &CameraLookSc::ButtFun},
                                {"BodyBtn", "BODY", &CameraLookSc::bodyFun},
                                {"MagBtn", "MAG", &CameraLookSc::MagFun},
                                {"ScopeBtn", "SCOPE", &CameraLookSc::scopeFun},
                                {"MuzzleBtn", "MUZZLE", &CameraLookSc::MuzzleFun},
                                {"ViewAllBtn", "VIEW ALL", &CameraLookSc::Back}};
    for (int i = 0; i < 6; ++i) {
      auto fn = parts[i].fn;
      kit::on_click<CameraLookSc>(
          kit::button(engine, parts[i].name, panel, parts[i].caption,
                      {520, 40.0f - 56.0f * static_cast<float>(i)}, {180, 48}),
          *look, [fn](CameraLookSc& c) { (c.*fn)(); });
    }
  }

  // Back to the environment choice, the step before this one.
  // Top left, where the strip of cards and the rifle's card leave room.
  hs::Button& back = kit::button(engine, "BackBtn", panel, "BACK", {-540, 300}, {180, 56});
  kit::on_click<LevelSelection_Tarn>(back, selection, [](LevelSelection_Tarn& s) {
    shell::Hide(s.GunSelectionPanel);
    shell::Hide(s.GunsModels);
    shell::Show(s.EnvirponmentPanel);
  });
}

}  // namespace

hs::SceneObject& build_gun_shop(hs::Engine& engine, hs::SceneObject& selection_panel,
                                LevelSelection_Tarn& selection) {
  hs::SceneObject& panel = kit::panel(engine, "GunSelectionPanel", selection_panel, false);
  selection.GunSelectionPanel = panel;
  Shop& shop = panel.add<Shop>();
  kit::label(engine, "Title", panel, "CHOOSE YOUR RIFLE",
             kit::clear_of_top_banner({0, 300}, {700, 60}), {700, 60}, 44);
  for (int n = 0; n < kRifles; ++n) shop.Gun_Specification.push_back(spec_card(engine, panel, n));
  build_messages(engine, panel, shop);
  build_display(engine, shop, selection);
  build_rifle_strip(engine, panel, shop, *selection.GunsModels.get());
  build_controls(engine, panel, shop, selection);
  return panel;
}

}  // namespace scenes::main_menu
