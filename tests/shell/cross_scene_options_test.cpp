// Starting straight in a scene with --mission, --environment and --rifle sets the values
// the gameplay scene reads.
#include "app/common/game_setup.h"
#include "app/common/options.h"
#include "core/GlobalScripts.h"
#include "shell/Guns_Selection_Tarn.h"
#include "shell/LevelSelection_Tarn.h"
#include "shell_fixture.h"

namespace {

using CrossSceneOptionsTest = shell_test::ShellTest;

// Parsing and applying are two separate steps. Mission 7 and rifle 3 arrive as the same numbers,
// while the environment's name is turned into one: "desert" must end up as mymode 2.
TEST_F(CrossSceneOptionsTest, OptionsReachTheCrossSceneValues) {
  hs::app::ParseResult parsed =
      hs::app::parse_options({"--headless", "--scene", "play_tarn", "--mission", "7",
                              "--environment", "desert", "--rifle", "3"});
  ASSERT_EQ(parsed.error, "");
  hs::app::apply_cross_scene_options(parsed.options);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 7);
  EXPECT_EQ(LevelSelection_Tarn::mymode, 2);
  EXPECT_EQ(Guns_Selection_Tarn::g_no, 3);
}

// Both values are set to something other than zero first, so that applying default options shows
// up if it resets them.
TEST_F(CrossSceneOptionsTest, AbsentOptionsLeaveTheValuesAlone) {
  LevelSelection_Tarn::mymode = 1;
  Guns_Selection_Tarn::g_no = 4;
  hs::app::apply_cross_scene_options(hs::app::Options{});
  EXPECT_EQ(LevelSelection_Tarn::mymode, 1);
  EXPECT_EQ(Guns_Selection_Tarn::g_no, 4);
}

}  // namespace
