// The gun shop's cards show what the rifle table says each rifle does.
#include <gtest/gtest.h>

#include "platform/ad_sdk/ad_screen.h"
#include "platform/core/screen.h"
#include "platform/ui/ui.h"
#include "scene_fixture.h"
#include "scenes/rifle_card.h"
#include "scenes/rifle_table.h"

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

class GunShopCardsTest : public shell_test::SceneTest {
 protected:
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
