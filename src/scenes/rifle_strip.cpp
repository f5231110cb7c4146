// The gun shop's strip of six rifle cards: each shows its rifle's own model as the game draws
// it, the name, bars for damage and zoom against the best in the shop, and whether it is
// selected, owned or still to buy (padlock and price). A tap puts that rifle on the stand.
#include <string>
#include <vector>

#include "platform/render/render.h"
#include "scenes/main_menu_parts.h"
#include "scenes/rifle/rifle_models.h"
#include "scenes/rifle_card.h"
#include "scenes/rifle_table.h"
#include "scenes/still_pictures.h"
#include "scenes/ui_kit.h"
#include "shell/Guns_Selection_Tarn.h"

namespace scenes::main_menu {
namespace {

namespace kit = ui_kit;
using hs::Color;
using Shop = Guns_Selection_Tarn;

// The rifles the pictures are taken of lie far from the stand, on a layer only their
// cameras draw.
constexpr hs::Vec3 kPictureStageAt{-400, 0, 0};
constexpr float kPictureSpacing = 10;
constexpr int kPictureWidth = 368, kPictureHeight = 144;

const Color kCardFace = Color::from_bytes(18, 30, 21, 245);
const Color kPictureBackdrop = Color::from_bytes(46, 62, 50);
const Color kSelectedFrame = Color::from_bytes(250, 206, 80);
const Color kFrame = Color::from_bytes(110, 130, 100, 200);
const Color kGold = Color::from_bytes(240, 200, 90);
const Color kOwnedGreen = Color::from_bytes(140, 220, 120);
const Color kLockedPicture = Color(0.72f, 0.72f, 0.72f, 1);
const Color kBarTrack = Color::from_bytes(34, 40, 36);
const Color kBarFill = Color::from_bytes(220, 176, 64);

// One rifle lying along x, muzzle to the right, under a camera that looks at it from the
// front and a little above, drawing into the picture its card shows.
void picture_rifle(hs::Engine& engine, hs::SceneObject& stage, int number) {
  hs::SceneObject& spot = engine.create_object("RiflePicture" + std::to_string(number), &stage);
  spot.transform().set_local_position({kPictureSpacing * static_cast<float>(number), 0, 0});
  hs::SceneObject& model = engine.create_object("Model", &spot);
  model.transform().set_local_rotation(hs::Quat::euler(0, 90, 0));
  model.transform().set_local_position({-0.15f, 0, 0});
  rifle::place_rifle(model, number, false);
  hs::SceneObject& cam = engine.create_object("Camera", &spot);
  cam.transform().set_local_position({0, 0.26f, -1.55f});
  cam.transform().set_local_rotation(hs::Quat::euler(9, 0, 0));
  hs::Camera& camera = cam.add<hs::Camera>();
  camera.clear_flags = hs::CameraClear::solid_color;
  camera.background = kPictureBackdrop;
  camera.field_of_view = 19.5f;
  camera.near_clip = 0.1f;
  camera.far_clip = 5;
  camera.culling_mask = 1u << kRiflePictureLayer;
  camera.target_picture = rifle_picture_name(number);
  camera.target_width = kPictureWidth;
  camera.target_height = kPictureHeight;
  camera.depth = -10;  // before the window's cameras, so the cards show this frame's picture
}

// A figure's title, its bar against the shop's best, over the card's width.
void figure_bar(hs::Engine& engine, hs::SceneObject& card, const std::string& title, float share,
                float y) {
  kit::label(engine, title, card, title, {-50, y}, {80, 16}, 12, hs::TextAnchor::middle_left);
  kit::image(engine, title + "Track", card, {38, y}, {104, 8}, kBarTrack).raycast_target = false;
  hs::Image& fill = kit::image(engine, title + "Bar", card, {38, y}, {102, 6}, kBarFill);
  fill.type = hs::ImageType::filled;
  fill.fill_method = hs::FillMethod::horizontal;
  fill.set_fill_amount(share);
  fill.raycast_target = false;
}

// Keeps a card's frame, state line and padlock to the shop: the rifle on show has the gold
// frame, and the line says SELECTED (owned and on show), OWNED or the price under a padlock.
class RifleCardLook : public hs::Component {
 public:
  int rifle = 0;
  hs::Ref<hs::Image> face;
  hs::Ref<hs::Image> picture;
  hs::Ref<hs::Text> state;
  hs::Ref<hs::SceneObject> lock;

  void show(bool on_show, bool owned) {
    if (hs::Image* f = face.get()) {
      f->outline = on_show ? kSelectedFrame : kFrame;
      f->outline_width = on_show ? 4.0f : 2.0f;
    }
    if (hs::Text* t = state.get()) {
      t->text = owned ? (on_show ? "SELECTED" : "OWNED") : std::string(Shop::PriceLabel(rifle));
      t->color = owned ? kOwnedGreen : kGold;
    }
    if (hs::SceneObject* l = lock.get()) l->set_active(!owned);
    // A rifle still to buy is shown a little dimmed, as behind the shop's glass.
    if (hs::Image* p = picture.get()) p->color = owned ? Color::white() : kLockedPicture;
  }
};

// Refreshes the cards when the shop opens, when another rifle goes on show and when one is
// bought (the select button then comes up for the rifle on show). Ownership is read from
// the store only then, not every frame.
class RifleStrip : public hs::Component {
 public:
  std::vector<hs::Ref<RifleCardLook>> cards;
  hs::Ref<Shop> shop;

  void on_enable() override { refresh(); }
  void on_late_frame() override {
    if (Shop::g_no != shown_rifle_ || select_shown() != select_shown_) refresh();
  }

 private:
  bool select_shown() const {
    const Shop* s = shop.get();
    return s && s->Selectbtn && s->Selectbtn->active_self();
  }
  void refresh() {
    shown_rifle_ = Shop::g_no;
    select_shown_ = select_shown();
    for (const hs::Ref<RifleCardLook>& ref : cards)
      if (RifleCardLook* c = ref.get()) c->show(c->rifle == shown_rifle_, Shop::IsOwned(c->rifle));
  }
  int shown_rifle_ = -1;
  bool select_shown_ = false;
};

RifleCardLook& rifle_card_button(hs::Engine& engine, hs::SceneObject& strip, int number,
                                 hs::Vec2 at, const RifleTable& table) {
  hs::Button& b = kit::button(engine, "RifleCard" + std::to_string(number), strip, "", at,
                              kRifleCardSize, kCardFace);
  hs::SceneObject& card = b.object();
  b.colors.highlighted = hs::Color(1.6f, 1.6f, 1.5f, 1);
  hs::Image& picture = kit::image(engine, "Picture", card, {0, 40}, {184, 72}, Color::white(),
                                  rifle_picture_name(number));
  picture.raycast_target = false;
  const bool known = number < table.size();
  kit::label(engine, "Name", card, known ? rifle_card(table.at(number)).name : std::string(),
             {0, -10}, {190, 24}, 17);
  const std::array<float, 4> shares = figure_shares(table, number);
  figure_bar(engine, card, "DAMAGE", shares[0], -33);
  figure_bar(engine, card, "ZOOM", shares[1], -49);
  hs::Text& state = kit::label(engine, "State", card, "", {8, -69}, {150, 22}, 16);
  hs::SceneObject& lock = kit::lock_icon(engine, "Lock", card, {-52, -69}, 18);
  RifleCardLook& look = card.add<RifleCardLook>();
  look.rifle = number;
  look.face = *card.get_component<hs::Image>();
  look.picture = picture;
  look.state = state;
  look.lock = lock;
  return look;
}

}  // namespace

std::string rifle_picture_name(int rifle) {
  return "rifle_picture_" + std::to_string(rifle);
}

void build_rifle_strip(hs::Engine& engine, hs::SceneObject& panel, Guns_Selection_Tarn& shop,
                       hs::SceneObject& display) {
  hs::SceneObject& stage = engine.create_object("RiflePictures", &display);
  stage.transform().set_position(kPictureStageAt);
  hs::SceneObject& strip = kit::box(engine, "RifleStrip", panel, kRifleStripAt, {1260, 180});
  RifleStrip& watch = strip.add<RifleStrip>();
  watch.shop = shop;
  // Redrawn every frame, the six rifles took the shop from about 490 draw calls and 0.31 M
  // triangles a frame to 880 and 0.64 M.
  strip.add<StillPictures>().pictures = stage;
  const RifleTable& table = RifleTable::Shared();
  hs::Ref<Shop> shop_ref(shop);
  for (int n = 0; n < RifleTable::kRifleCount; ++n) {
    picture_rifle(engine, stage, n);
    const float x = (static_cast<float>(n) - 2.5f) * (kRifleCardSize.x + 10);
    RifleCardLook& look = rifle_card_button(engine, strip, n, {x, 0}, table);
    watch.cards.emplace_back(look);
    // The tapped rifle goes on the stand, with its specification card, lock and price.
    look.get_component<hs::Button>()->add_listener([shop_ref, n] {
      Shop* s = shop_ref.get();
      if (!s) return;
      shell::Hide(s->PurchasedText);
      s->Select_Gun(n);
      s->GunCheck();  // as paging does: the price shows for a rifle still to buy
      for (std::size_t i = 0; i < s->Gun_Model.size(); ++i)
        shell::SetShown(s->Gun_Model[i], static_cast<int>(i) == n);
    });
  }
  rifle::set_layer_recursive(stage, kRiflePictureLayer);
}

}  // namespace scenes::main_menu
