// Build position 4: a loading screen that brings the gameplay scene in from the background.
#include "scene_fixture.h"

namespace {

using LoadingSceneTest = shell_test::SceneTest;

TEST_F(LoadingSceneTest, ShowsItsPanelTypesAHintAndHandsOverToTheHunt) {
  load(scenes::kLoadingName);
  EXPECT_TRUE(shown("LoadingPanel"));
  step();
  hs::SceneObject* hint = engine->find("Hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->get_component<hs::Text>()->text, "");  // the typing waits a moment first
  ASSERT_TRUE(run_until_scene(scenes::kGameplayName, 10));
}

}  // namespace
