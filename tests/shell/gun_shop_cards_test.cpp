// The gun shop's cards show what the rifle table says each rifle does.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/SavedProgress.h"
#include "platform/ad_sdk/ad_screen.h"
#include "platform/core/screen.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "scene_fixture.h"
#include "scenes/main_menu_parts.h"
#include "scenes/rifle_card.h"
#include "scenes/rifle_table.h"
#include "shell/Guns_Selection_Tarn.h"

namespace {

TEST(RifleCard, FiguresComeFromTheTableRow) {
  scenes::RifleEntry rifle;
  rifle.name = "Marksman 300";
  rifle.damage = 75;
  rifle.clip_size = 4;
  rifle.kick = 12.4f;
  struct Case {
    std::vector<float> zoom;
    const char* shown;
  } cases[] = {
      {{30, 15}, "4x"},       // the narrowest level counts, against the 60 degree view
      {{30, 15, 8}, "7.5x"},  // to a tenth where it is not whole
      {{15, 30}, "4x"},       // whatever the order of the levels
      {{}, "-"},              // no scope levels: nothing to claim
      {{0}, "-"},             // a broken level is not a division by zero
  };
  for (const Case& c : cases) {
    rifle.zoom = c.zoom;
    const scenes::RifleCard card = scenes::rifle_card(rifle);
    EXPECT_EQ(card.name, "MARKSMAN 300");
    EXPECT_EQ(card.rows[0], std::make_pair(std::string("DAMAGE"), std::string("75")));
    EXPECT_EQ(card.rows[1].second, c.shown);
    EXPECT_EQ(card.rows[2].second, "4");
    EXPECT_EQ(card.rows[3].second, "12\u00b0");
  }
}

// Six rifles that differ in one figure each way, to read the bars against.
scenes::RifleTable table_of(const int damage[6], const char* zoom[6], const int clip[6],
                            const int kick[6]) {
  std::string text;
  for (int n = 0; n < 6; ++n)
    text += std::to_string(n) + " | R" + std::to_string(n) + " | " + zoom[n] +
            " | 0.2 | 0.8 | 0.35 | " + std::to_string(clip[n]) + " | 90 | yes | " +
            std::to_string(kick[n]) + " | 0 | shot | 1,0.3,1.5,0.6 | " + std::to_string(damage[n]) +
            " | 860 | 0.4\n";
  auto parsed = scenes::RifleTable::Parse(text);
  EXPECT_TRUE(parsed.ok) << parsed.error;
  return parsed.value;
}

TEST(RifleCard, BarsReadEachFigureAgainstTheShopsBest) {
  const int damage[6] = {40, 55, 65, 75, 90, 100};
  const char* zoom[6] = {"30,15", "30,15,8", "25,12,6", "28,14,7,4", "35,18", "24,12,6,3"};
  const int clip[6] = {5, 5, 6, 4, 8, 3};
  const int kick[6] = {10, 9, 8, 12, 7, 14};
  const scenes::RifleTable table = table_of(damage, zoom, clip, kick);
  struct Case {
    int rifle;
    std::array<float, 4> shares;  // damage, zoom, magazine, recoil
  } cases[] = {
      {0, {0.4f, 0.2f, 0.625f, 10.0f / 14}},  // 4x of the best 20x
      {4, {0.9f, 60.0f / 18 / 20, 1.0f, 0.5f}},
      {5, {1.0f, 1.0f, 0.375f, 1.0f}},  // the hardest kick fills the recoil bar
      {6, {0, 0, 0, 0}},                // no such rifle: empty bars, not a wild read
      {-1, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const std::array<float, 4> got = scenes::figure_shares(table, c.rifle);
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], c.shares[i], 1e-4f) << "rifle " << c.rifle << " row " << i;
  }
}

class GunShopCardsTest : public shell_test::SceneTest {
 protected:
  void open_shop() {
    load(scenes::kMainMenuName);
    step();
    tap("Playbtn");
    tap("Level1");
    tap("SelectBtn");
    tap("Forest");
    step();
  }
  hs::SceneObject& rifle_card(int rifle) {
    hs::SceneObject* card = engine->find("RifleCard" + std::to_string(rifle));
    EXPECT_NE(card, nullptr) << "rifle card " << rifle << " is not on screen";
    return card ? *card : *engine->find("RifleStrip");
  }
  std::string state_of(int rifle) {
    return rifle_card(rifle).transform().find("State")->object().get_component<hs::Text>()->text;
  }
  bool locked(int rifle) {
    hs::Transform* lock = rifle_card(rifle).transform().find("Lock");
    return lock && lock->object().active_self();
  }
  bool framed(int rifle) { return rifle_card(rifle).get_component<hs::Image>()->outline_width > 3; }
  // Taps rifle `rifle`'s card: that rifle alone is on the stand, with its specification.
  void tap_card(int rifle) {
    tap("RifleCard" + std::to_string(rifle));
    step();
    EXPECT_EQ(Guns_Selection_Tarn::g_no, rifle);
    for (int n = 0; n < scenes::RifleTable::kRifleCount; ++n) {
      EXPECT_EQ(shown("Gun" + std::to_string(n)), n == rifle) << n << " after tapping " << rifle;
      EXPECT_EQ(shown("Specification" + std::to_string(n)), n == rifle) << n;
    }
  }
  // The card of each rifle, in order: what its state line says and whether a padlock shows.
  void expect_states(const std::vector<std::string>& states, const std::string& when) {
    for (int n = 0; n < static_cast<int>(states.size()); ++n) {
      EXPECT_EQ(state_of(n), states[static_cast<std::size_t>(n)]) << "rifle " << n << when;
      EXPECT_EQ(locked(n), states[static_cast<std::size_t>(n)].front() == '$')
          << "rifle " << n << when;
      EXPECT_EQ(framed(n), n == Guns_Selection_Tarn::g_no) << "rifle " << n << when;
    }
  }
  // The shop's parts wait hidden until it opens, where the engine's lookups do not see them.
  hs::SceneObject* find_hidden(const std::string& name) const {
    for (auto& o : engine->objects())
      if (o->name() == name) return o.get();
    return nullptr;
  }
};

TEST_F(GunShopCardsTest, EachCardNamesItsRifleAsTheHuntDoes) {
  load(scenes::kMainMenuName);
  step();
  const scenes::RifleTable& table = scenes::RifleTable::Shared();
  ASSERT_EQ(table.size(), scenes::RifleTable::kRifleCount);
  for (int n = 0; n < table.size(); ++n) {
    hs::SceneObject* card = find_hidden("Specification" + std::to_string(n));
    ASSERT_NE(card, nullptr) << n;
    const scenes::RifleCard expected = scenes::rifle_card(table.at(n));
    auto text_of = [&](const std::string& name) {
      hs::Transform* t = card->transform().find(name);
      return t ? t->object().get_component<hs::Text>()->text : std::string("(none)");
    };
    EXPECT_EQ(text_of("Name"), expected.name);
    for (const auto& [title, value] : expected.rows) EXPECT_EQ(text_of(title + "Value"), value);
    for (std::size_t i = 0; i < expected.drop.size(); ++i) {
      const std::string column = "DropTable/Drop" + std::to_string(i);
      EXPECT_EQ(text_of(column + "Range"), expected.drop[i].first) << n;
      EXPECT_EQ(text_of(column), expected.drop[i].second) << n;
    }
  }
  // Rifle 0's round falls tens of centimetres by 300 m and more by 400 m; it is zeroed at 100.
  const hs::Ballistics b = table.at(0).flight();
  const scenes::RifleCard first = scenes::rifle_card(table.at(0));
  EXPECT_EQ(first.drop[0], std::make_pair(std::string("100 M"), std::string("0")));
  for (std::size_t i = 1; i < first.drop.size(); ++i) {
    const float range = 100.0f * static_cast<float>(i + 1);
    EXPECT_EQ(first.drop[i].first, std::to_string(static_cast<int>(range)) + " M");
    EXPECT_EQ(first.drop[i].second, scenes::drop_text(b.at_range(range).drop));
  }
  EXPECT_GT(b.at_range(300).drop, 0.2f);
  EXPECT_GT(b.at_range(400).drop, b.at_range(300).drop);
  EXPECT_EQ(scenes::rifle_card(table.at(5)).rows[0].second, "100");
}

}  // namespace

namespace {

// On a phone a banner ad may sit at the bottom centre of the menus; the shop's Buy and
// Select must stay clear of it whatever the screen's shape, or a tap meant for them clicks
// the ad.
TEST_F(GunShopCardsTest, BuyAndSelectStayClearOfABottomBanner) {
  load(scenes::kMainMenuName);
  step();
  hs::ads::BannerInfo banner;
  banner.kind = hs::ads::AdKind::banner;
  banner.position = hs::ads::ScreenPosition::bottom;
  banner.width = 320;
  banner.height = 50;
  banner.visible = true;
  const struct {
    int width, height;
  } screens[] = {{1280, 720}, {1920, 1080}, {2400, 1080}, {2520, 1080}, {1024, 768}};
  for (const auto& size : screens) {
    hs::set_screen_size(size.width, size.height);
    const hs::Rect ad = hs::banner_rect(banner);
    for (const char* name : {"GunsBuy", "Selectbtn"}) {
      hs::SceneObject* button = find_hidden(name);
      ASSERT_NE(button, nullptr) << name;
      const hs::Rect r = hs::ui::screen_rect(*button);
      EXPECT_LE(r.y + r.height, ad.y)
          << name << " reaches into the banner at " << size.width << "x" << size.height;
    }
  }
  hs::set_screen_size(1280, 720);
}

}  // namespace

namespace {

// Each card shows a picture that its own camera draws of that rifle's model alone, and the
// rifle's name and bars as the table gives them.
TEST_F(GunShopCardsTest, EachRifleCardShowsItsRifleAsTheGameDrawsIt) {
  open_shop();
  const scenes::RifleTable& table = scenes::RifleTable::Shared();
  for (int n = 0; n < scenes::RifleTable::kRifleCount; ++n) {
    hs::SceneObject& card = rifle_card(n);
    const std::string picture = scenes::main_menu::rifle_picture_name(n);
    EXPECT_EQ(card.transform().find("Picture")->object().get_component<hs::Image>()->sprite,
              picture);
    // Every camera of the scene: the cards' cameras draw their pictures and then rest.
    std::vector<const hs::Camera*> cameras;
    for (const auto& o : engine->objects())
      if (const auto* c = o->get_component<hs::Camera>()) cameras.push_back(c);
    const auto camera = std::find_if(cameras.begin(), cameras.end(), [&](const hs::Camera* c) {
      return c->target_picture == picture;
    });
    ASSERT_NE(camera, cameras.end()) << "nothing draws " << picture;
    EXPECT_EQ((*camera)->culling_mask, 1u << scenes::main_menu::kRiflePictureLayer);
    // The rifle in front of that camera is this card's rifle, and it has its model.
    hs::Transform& spot = *(*camera)->transform().parent();
    EXPECT_EQ(spot.object().name(), "RiflePicture" + std::to_string(n));
    EXPECT_NE(spot.object().get_component_in_children<hs::MeshRenderer>(), nullptr) << n;
    EXPECT_EQ(card.transform().find("Name")->object().get_component<hs::Text>()->text,
              scenes::rifle_card(table.at(n)).name);
    EXPECT_FLOAT_EQ(
        card.transform().find("DAMAGEBar")->object().get_component<hs::Image>()->fill_amount(),
        scenes::figure_shares(table, n)[0]);
  }
  // The stand's camera does not draw the cards' rifles.
  const hs::Camera* stand = engine->find("GunCamera")->get_component<hs::Camera>();
  EXPECT_FALSE(stand->renders_layer(scenes::main_menu::kRiflePictureLayer));
}

// The cards' rifles stand still: their cameras draw in the first frames the shop is open,
// then rest until it opens again.
TEST_F(GunShopCardsTest, CardPicturesAreDrawnAsTheShopOpensAndThenKept) {
  open_shop();
  auto drawing = [&] {
    int enabled = 0;
    for (const hs::Camera* c : hs::Cameras::all())
      if (c->target_picture.rfind("rifle_picture_", 0) == 0) ++enabled;
    return enabled;
  };
  EXPECT_EQ(drawing(), scenes::RifleTable::kRifleCount);
  step(5);
  EXPECT_EQ(drawing(), 0);
  tap("BackBtn");
  tap("Forest");
  EXPECT_EQ(drawing(), scenes::RifleTable::kRifleCount);
}

// The cards follow the shop: a tap puts that rifle on the stand with its specification card,
// a locked one shows its padlock and price until it is bought.
TEST_F(GunShopCardsTest, CardsShowSelectedOwnedOrPriceAndATapPutsTheRifleOnShow) {
  SavedProgress::SetInt(SavedProgress::Coins, 30000);
  SavedProgress::SetInt("Gun2", 1);
  open_shop();
  expect_states({"SELECTED", "$10,000", "OWNED", "$30,000", "$40,000", "$50,000"}, " at opening");

  tap_card(2);
  EXPECT_TRUE(shown("Selectbtn"));
  expect_states({"OWNED", "$10,000", "SELECTED", "$30,000", "$40,000", "$50,000"}, " on rifle 2");

  tap_card(3);
  EXPECT_TRUE(shown("GunsBuy"));
  EXPECT_TRUE(shown("LockImage"));
  ASSERT_TRUE(shown("CashRequired"));
  EXPECT_EQ(engine->find("CashRequired")->get_component<hs::Text>()->text, "$30,000");
  expect_states({"OWNED", "$10,000", "OWNED", "$30,000", "$40,000", "$50,000"}, " on rifle 3");

  tap("GunsBuy");
  step();
  EXPECT_EQ(SavedProgress::GetInt(SavedProgress::Coins), 0);
  expect_states({"OWNED", "$10,000", "OWNED", "SELECTED", "$40,000", "$50,000"}, " bought");
}

}  // namespace
