// The gun shop's cards show what the rifle table says each rifle does.
#include <gtest/gtest.h>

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

class GunShopCardsTest : public shell_test::SceneTest {};

TEST_F(GunShopCardsTest, EachCardNamesItsRifleAsTheHuntDoes) {
  load(scenes::kMainMenuName);
  step();
  const scenes::RifleTable& table = scenes::RifleTable::Shared();
  ASSERT_EQ(table.size(), scenes::RifleTable::kRifleCount);
  for (int n = 0; n < table.size(); ++n) {
    hs::SceneObject* card = nullptr;  // the cards wait hidden until the shop opens
    for (auto& o : engine->objects())
      if (o->name() == "Specification" + std::to_string(n)) card = o.get();
    ASSERT_NE(card, nullptr) << n;
    const scenes::RifleCard expected = scenes::rifle_card(table.at(n));
    auto text_of = [&](const std::string& name) {
      hs::Transform* t = card->transform().find(name);
      return t ? t->object().get_component<hs::Text>()->text : std::string("(none)");
    };
    EXPECT_EQ(text_of("Name"), expected.name);
    for (const auto& [title, value] : expected.rows) EXPECT_EQ(text_of(title + "Value"), value);
  }
  EXPECT_EQ(scenes::rifle_card(table.at(5)).rows[0].second, "100");
}

}  // namespace
