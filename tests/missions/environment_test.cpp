// The look of the three environments.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "missions/Game_Controller_Tarn.h"
#include "missions/gameplay_fixture.h"
#include "platform/render/mesh_instances.h"
#include "platform/render/render.h"
#include "scenes/gameplay/gameplay_world.h"
#include "scenes/gameplay/vegetation.h"
#include "shell/SettingPanel.h"
#include "shell/fpsDisplay.h"

namespace {

// Checks how the chosen environment shapes the scene, at two levels. EnvironmentTest builds only a
// controller with snow and rain objects, sets the mode and reads the global render settings after
// one step. EnvironmentSceneTest loads the full gameplay scene and inspects its roots, ground
// colour, vegetation and frame-time read-out. The mode number selects the environment throughout:
// 0 is snow, 1 forest and 2 desert.
class EnvironmentTest : public hs::testing::EngineTest {
 protected:
  // An environment controller over weather objects in the given states, with the scene's
  // fog switch as given, for environment `mode`.
  void build(int mode, bool scene_fog, bool rain_shown) {
    // Set before the controller starts, so a mode that leaves the fog switch alone still shows
    // this value afterwards.
    hs::render_settings().fog = scene_fog;
    snow = &engine->create_object("Snowfalling");
    rain = &engine->create_object("Raining");
    rain->set_active(rain_shown);
    // The mode is static and is read when the controller starts, so it has to be chosen before the
    // step below.
    LevelSelection_Tarn::mymode = mode;
    // Wired while inactive, as a scene wires it before its first start step.
    auto& env = engine->create_object("Env");
    env.set_active(false);
    auto& c = env.add<Game_Controller_Tarn>();
    c.Snowfalling = snow;
    c.Raining = rain;
    // The order follows the mode number, and the names are what the tests compare to tell which
    // sky was picked.
    c.skyboxes = {{"snow"}, {"forest"}, {"desert"}};
    env.set_active(true);
    step();
  }
  // These point at objects of the current engine; after an engine is replaced they are stale until
  // build() sets them again.
  hs::SceneObject* snow = nullptr;
  hs::SceneObject* rain = nullptr;
};

TEST_F(EnvironmentTest, LookByMode) {
  // The starting fog and rain are inputs and the "after" fields are results. Desert starts with
  // rain on and fog off, so the row shows both that the rain is kept and that the fog is switched
  // on.
  struct Case {
    int mode;
    bool scene_fog, rain_before;
    bool snow_after, rain_after, fog_after;
    float density;
    hs::Color color;
    const char* sky;
  } cases[] = {
      {0, false, false, true, false, true, 0.013f, hs::Color::from_bytes(152, 152, 152), "snow"},
      {1, true, false, false, true, true, 0.008f, hs::Color::from_bytes(131, 166, 81), "forest"},
      // Forest leaves the scene's fog switch alone, though it sets density and colour.
      {1, false, false, false, true, false, 0.008f, hs::Color::from_bytes(131, 166, 81), "forest"},
      // Desert hides the snow and does not touch the rain.
      {2, false, true, false, true, true, 0.008f, hs::Color::from_bytes(198, 164, 89), "desert"},
  };
  for (const Case& c : cases) {
    // The old engine goes before the run state is reset and a new one is made, so no case starts
    // with the objects of the previous one.
    engine.reset();
    hs::reset_run_state();
    engine = std::make_unique<hs::Engine>();
    build(c.mode, c.scene_fog, c.rain_before);
    const hs::RenderSettings& rs = hs::render_settings();
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " scene fog " + std::to_string(c.scene_fog));
    EXPECT_EQ(snow->active_self(), c.snow_after);
    EXPECT_EQ(rain->active_self(), c.rain_after);
    EXPECT_EQ(rs.fog, c.fog_after);
    EXPECT_FLOAT_EQ(rs.fog_density, c.density);
    EXPECT_EQ(rs.fog_color, c.color);
    ASSERT_TRUE(rs.skybox);
    EXPECT_EQ(rs.skybox->name, c.sky);
  }
}

TEST_F(EnvironmentTest, UnknownModeChangesNothing) {
  // This has to be a copy: build() works on the same global settings, and a reference would only
  // compare them with themselves.
  hs::RenderSettings before = hs::render_settings();
  // Mode 7 has no entry among the three skyboxes, so the sky must stay unset and both weather
  // objects keep their state.
  build(7, false, true);
  const hs::RenderSettings& rs = hs::render_settings();
  EXPECT_TRUE(snow->active_self());
  EXPECT_TRUE(rain->active_self());
  EXPECT_EQ(rs.fog, false);
  EXPECT_EQ(rs.fog_density, before.fog_density);
  EXPECT_FALSE(rs.skybox);
}

class EnvironmentSceneTest : public hs_test::GameplayTest {};

TEST_F(EnvironmentSceneTest, OnlyTheChosenRootIsShownOnGroundOfItsColour) {
  const char* roots[] = {"SNOWENVIR", "FORESTENVIR", "DESERTENVIR"};
  std::vector<hs::Color> grounds;
  for (int mode = 0; mode < 3; ++mode) {
    load(3, mode);
    hs::Color ground = engine->find("Terrain")->get_component<hs::Renderer>()->material().color;
    // Each ground is compared with those of the modes before it, so by the end all three pairs are
    // known to differ.
    for (const hs::Color& other : grounds) EXPECT_NE(ground, other) << roots[mode];
    grounds.push_back(ground);
    EXPECT_TRUE(shown(hud().SNOWENVIR) == (mode == 0)) << roots[mode];
    EXPECT_TRUE(shown(hud().FORESTENVIR) == (mode == 1)) << roots[mode];
    EXPECT_TRUE(shown(hud().DESERTENVIR) == (mode == 2)) << roots[mode];
    EXPECT_NE(engine->find(roots[mode]), nullptr);
  }
}

// Each environment grows its own: a forest of thousands of trees, sparse snow and desert,
// every tall copy outside the stands' lanes of sight (or young and low enough inside them).
TEST_F(EnvironmentSceneTest, EachEnvironmentGrowsItsOwnAndKeepsTheLanesOpen) {
  const char* roots[] = {"SNOWENVIR", "FORESTENVIR", "DESERTENVIR"};
  const scenes::gameplay::SightLanes lanes = scenes::gameplay::hunting_lanes();
  std::map<std::string, int> trees;
  for (int mode = 0; mode < 3; ++mode) {
    load(3, mode);
    for (hs::MeshInstances* set : engine->find_components<hs::MeshInstances>()) {
      // Growth may be nested at any depth, so the walk goes up to the topmost parent, whose name
      // identifies the environment.
      const hs::SceneObject* root = &set->object();
      while (root->parent_object()) root = root->parent_object();
      ASSERT_EQ(root->name(), roots[mode]) << "only the shown environment's growth is drawn";
      // Cacti count as the desert's trees, so all three environments can be compared by one total.
      const bool tree = set->mesh_name.rfind("tree_", 0) == 0 || set->mesh_name == "cactus";
      if (tree) trees[roots[mode]] += static_cast<int>(set->instances().size());
      // Grass is left out of the lane check, and so needs no entry in the growth list.
      if (set->mesh_name == "grass_tuft") continue;
      const scenes::gameplay::Growth* growth = nullptr;
      // The growth entry supplies the unscaled radius and height of the model; a mesh without one
      // fails the test, since its size could not be checked.
      for (const auto& g : scenes::gameplay::growth_of(roots[mode]))
        if (set->mesh_name == g.model) growth = &g;
      ASSERT_NE(growth, nullptr) << set->mesh_name;
      for (const hs::MeshInstance& c : set->instances()) {
        // Rocks sit a little into the ground; trees stand on it.
        const float ground = scenes::gameplay::ground_height(c.position.x, c.position.z);
        // Size is multiplied by the copy's own scale, so a small young tree may stand where a
        // full-grown one would block the view.
        ASSERT_FALSE(lanes.blocks({c.position.x, c.position.z}, ground, growth->radius * c.scale,
                                  growth->height * c.scale))
            << set->mesh_name << " at " << c.position.x << ", " << c.position.z;
      }
    }
  }
  EXPECT_GT(trees["FORESTENVIR"], 5000);
  // Multiplying avoids integer division: with 5001 forest trees, 1666 snow trees pass (4998) and
  // 1667 do not (5001).
  EXPECT_LT(trees["SNOWENVIR"] * 3, trees["FORESTENVIR"]);
  EXPECT_LT(trees["DESERTENVIR"] * 3, trees["FORESTENVIR"]);
}

TEST_F(EnvironmentSceneTest, FrameTimeReadOutOnlyWhenTheSettingAsks) {
  load(0, 0);
  EXPECT_EQ(engine->find("FrameTime"), nullptr);
  // The scene is loaded again after the switch changes, because the read-out is looked for in a
  // freshly built scene.
  SettingPanel::showFps = true;
  load(0, 0);
  ASSERT_NE(engine->find("FrameTime"), nullptr);
  EXPECT_NE(engine->find("FrameTime")->get_component<fpsDisplay>(), nullptr);
}

}  // namespace
