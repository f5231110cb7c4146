// The rifle's read-outs on the HUD follow what the player does with the keys: cartridges,
// R's reload, Q's switch to another owned rifle, and the breath gauge while Shift is held.
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "rifle/RifleHud.h"
#include "rifle_scene.h"
#include "shell/Guns_Selection_Tarn.h"

namespace rifle_test {
namespace {

class RifleHudTest : public RifleSceneTest {
 protected:
  void SetUp() override {
    // The hunter owns rifle 2 besides the free one, so Q has a rifle to switch to.
    hs::Prefs::shared().set_int("Gun2", 1);
    start_mission(5);
  }
  void press(hs::Key key) {
    hs::input().push_key(key, true);
    step();
    hs::input().push_key(key, false);
    step();
  }
  bool shown(const char* name) { return engine->find(name) != nullptr; }
  hs::Text& text(const char* name) { return *engine->find(name)->get_component<hs::Text>(); }
};

TEST_F(RifleHudTest, CartridgesReloadRifleSwitchAndBreathAreShown) {
  Gun& first = gun();
  EXPECT_EQ(text("AmmoText").text, "AMMO " + std::to_string(first.Clip + first.AmmoIn));
  EXPECT_FALSE(shown("RifleStatus")) << "nothing to report at the start";
  EXPECT_FALSE(shown("BreathGauge")) << "the gauge belongs to the scope";

  press(hs::Key::r);
  ASSERT_TRUE(shown("RifleStatus"));
  EXPECT_EQ(text("RifleStatus").text, "RELOADING");
  run_until([&] { return first.gun_state() == Ready && first.AmmoIn > 0; }, 600);
  step();
  EXPECT_FALSE(shown("RifleStatus")) << "reloaded";
  EXPECT_EQ(text("AmmoText").text, "AMMO " + std::to_string(first.ClipSize)) << "a full magazine";

  press(hs::Key::q);
  ASSERT_NE(&gun(), &first) << "Q takes up the other rifle the hunter owns";
  ASSERT_TRUE(shown("RifleStatus"));
  EXPECT_FALSE(gun().DisplayName.empty());
  EXPECT_EQ(text("RifleStatus").text, gun().DisplayName);
  step(150);  // past the notice's two seconds
  EXPECT_FALSE(shown("RifleStatus"));
  press(hs::Key::q);
  EXPECT_EQ(&gun(), &first) << "and back: only owned rifles come round";

  hs::input().push_wheel(1);
  step(2);
  ASSERT_TRUE(gun().Zooming);
  ASSERT_TRUE(shown("BreathGauge"));
  const hs::Image& fill = *engine->find("BreathFill")->get_component<hs::Image>();
  EXPECT_FLOAT_EQ(fill.fill_amount(), 1.0f);
  hs::input().push_key(hs::Key::left_shift, true);
  step(90);
  const float held = fill.fill_amount();
  EXPECT_LT(held, 0.8f) << "holding the breath spends it";
  hs::input().push_key(hs::Key::left_shift, false);
  step(60);
  EXPECT_GT(fill.fill_amount(), held) << "and breathing fills it again";
}

TEST(RifleHudLine, TheReserveShowsOnlyWhenItRunsOut) {
  EXPECT_EQ(RifleHud::AmmoLine(5, 90, true), "AMMO 5");
  EXPECT_EQ(RifleHud::AmmoLine(5, 12, false), "AMMO 5 / 12");
  EXPECT_EQ(RifleHud::AmmoLine(0, 0, false), "AMMO 0 / 0");
}

}  // namespace
}  // namespace rifle_test
