/*
 * Runs scene loads through the engine and checks which objects and which active scene remain, then
 * checks how transforms compose. The fixture registers three scenes whose loaders each create one
 * named object, so finding that name tells whether the scene is loaded. Loads requested without
 * the immediate call are observed after step().
 */
#include "common/engine_fixture.h"

using hs::testing::EngineTest;

class SceneTest : public EngineTest {
 protected:
  SceneTest() {
    auto named = [](const char* object_name) {
      // Captures the bare pointer, not a copy of the text, so the name must outlive the build
      // list; the string literals used here do.
      return [object_name](hs::Engine& e, hs::Scene&) { e.create_object(object_name); };
    };
    engine->set_build_list({{"startup", named("splash")},
                            {"menu", named("menu-root")},
                            {"overlay", named("overlay-root")}});
  }
};

TEST_F(SceneTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
  engine->load_scene_now("startup");
  auto load = engine->load_scene_async("menu");
  load->allow_activation = false;
  // Thirty frames pass with activation refused: progress parks at 0.9 and the old scene stays
  // active.
  step(30);
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->done);
  EXPECT_EQ(engine->active_scene_name(), "startup");
  load->allow_activation = true;
  step(2);
  EXPECT_TRUE(load->done);
  EXPECT_FLOAT_EQ(load->progress, 1.0f);
  EXPECT_EQ(engine->active_scene_name(), "menu");
  EXPECT_EQ(engine->find("splash"), nullptr);
  EXPECT_NE(engine->find("menu-root"), nullptr);
}

TEST_F(SceneTest, BackgroundLoadAllowedFromTheStartActivatesOnceReady) {
  engine->load_scene_now("startup");
  auto load = engine->load_scene_async("menu");
  step(10);
  EXPECT_TRUE(load->done);
  EXPECT_EQ(engine->active_scene_name(), "menu");
}

TEST_F(SceneTest, ObjectsKeptAcrossLoadsSurviveALoadByName) {
  engine->load_scene_now("startup");
  // A Ref tests false once its object is destroyed, which lets the test ask about both objects
  // after the load.
  hs::Ref<hs::SceneObject> kept(engine->create_object("ad-caller"));
  engine->keep_across_loads(*kept);
  hs::Ref<hs::SceneObject> dropped(engine->create_object("temporary"));
  engine->load_scene("menu");
  step();
  EXPECT_TRUE(kept);
  EXPECT_FALSE(dropped);
  EXPECT_EQ(engine->find("ad-caller"), kept.get());
  EXPECT_TRUE(kept->scene()->is_persistent());
}

TEST_F(SceneTest, AdditiveLoadAndUnloadLeaveTheOtherScenesAlone) {
  engine->load_scene_now("menu");
  hs::Ref<hs::SceneObject> menu(engine->find("menu-root"));
  engine->load_scene_additive("overlay");
  step();
  EXPECT_TRUE(menu);
  EXPECT_NE(engine->find("overlay-root"), nullptr);
  EXPECT_EQ(engine->active_scene_name(), "menu");
  engine->unload_scene("overlay");
  step();
  EXPECT_TRUE(menu);
  EXPECT_EQ(engine->find("overlay-root"), nullptr);
  EXPECT_EQ(engine->loaded_scenes().size(), 1u);
}

TEST_F(SceneTest, LoadByPositionAndUnknownNamesAreReported) {
  // Positions count from zero in the build list, so 1 is menu; 17 lies past its three entries.
  engine->load_scene(1);
  step();
  EXPECT_EQ(engine->active_scene_name(), "menu");
  engine->load_scene("nowhere");
  engine->load_scene(17);
  step();
  EXPECT_EQ(engine->active_scene_name(), "menu");
  EXPECT_EQ(log.count_containing("not in the build list"), 1);
  EXPECT_EQ(log.count_containing("does not exist"), 1);
}

TEST_F(EngineTest, TransformsComposeThroughParents) {
  auto& parent = engine->create_object("p");
  parent.transform().set_position({10, 0, 0});
  parent.transform().set_rotation(hs::Quat::euler(0, 90, 0));
  auto& child = engine->create_object("c", &parent);
  child.transform().set_local_position({0, 0, 1});
  // A 90 degree turn about y carries the child's local +z onto world +x, so 10 + 1 gives x = 11
  // and z = 0.
  hs::Vec3 world = child.transform().position();
  EXPECT_NEAR(world.x, 11, 1e-4);
  EXPECT_NEAR(world.z, 0, 1e-4);
  hs::Vec3 e = hs::Quat::euler(30, 200, 10).euler_angles();
  EXPECT_NEAR(e.x, 30, 1e-3);
  EXPECT_NEAR(e.y, 200, 1e-3);
  EXPECT_NEAR(e.z, 10, 1e-3);
  child.transform().set_parent(nullptr);
  EXPECT_NEAR(child.transform().position().x, 11, 1e-4) << "reparenting keeps the world pose";
}
