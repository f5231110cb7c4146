// A passive animal turns into its aggressive version only inside 25 units of the hunter.
#include <gtest/gtest.h>

#include "animals/ChangeAi.h"
#include "animals/DamageManager.h"
#include "behaviour_fixture.h"

namespace {

class ChangeAiTest : public animals_test::BehaviourTest {
 protected:
  // A still animal (no behaviour to walk it) at `distance` east of the hunter.
  ChangeAi& lion(float distance) {
    hunter({0, 0, 0});
    auto& o = engine->create_object("Lion");
    o.transform().set_position({distance, 0, 0});
    o.transform().set_rotation(hs::Quat::euler(0, 90, 0));
    o.add<DamageManager>().hp = 40;
    auto& turn = o.add<ChangeAi>();
    turn.AggrasiveModel = {"LionAggressive", [](hs::SceneObject& root) {
                             root.set_name("LionAggressive");
                             root.add<DamageManager>().hp = 150;
                           }};
    return turn;
  }
};

TEST_F(ChangeAiTest, AtExactlyTwentyFiveUnitsItStaysPassive) {
  hs::Ref<ChangeAi> turn(&lion(25.0f));
  step(30);
  ASSERT_TRUE(turn);
  EXPECT_FLOAT_EQ(turn->distance, 25.0f);
  EXPECT_EQ(engine->find("LionAggressive"), nullptr);
}

TEST_F(ChangeAiTest, InsideTwentyFiveUnitsItTurnsInTheFirstFrameInItsPlace) {
  hs::Ref<hs::SceneObject> passive(&lion(24.99f).object());
  step();
  hs::SceneObject* hostile = engine->find("LionAggressive");
  ASSERT_NE(hostile, nullptr);
  EXPECT_NEAR(hostile->transform().position().x, 24.99f, 1e-4f);
  EXPECT_NEAR(hostile->transform().euler_angles().y, 90.0f, 0.01f);
  // The passive animal is gone, and it takes its wounds with it into the copy.
  EXPECT_FALSE(passive);
  EXPECT_EQ(hostile->get_component<DamageManager>()->hp, 40);
  step(5);
  int copies = 0;
  for (auto* d : engine->find_components<DamageManager>())
    copies += d->object().name() == "LionAggressive";
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(log.count_containing("ChangeAi: Lion turns on the hunter"), 1);
}

}  // namespace
