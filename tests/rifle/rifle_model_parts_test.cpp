// The rifles' own models in the hunt: every rifle of the table loads with its moving parts
// as nodes, and the rifle works them: the bolt (or lever, or carrier) runs back after a
// shot and home again, the trigger is pulled, the magazine drops on a reload and returns.
#include <algorithm>
#include <string>

#include "platform/render/model_asset.h"
#include "rifle_scene.h"
#include "scenes/rifle/rifle_models.h"
#include "scenes/rifle_table.h"
#include "shell/Guns_Selection_Tarn.h"

namespace rifle_test {
namespace {

TEST(RifleModelFilesTest, EveryRifleOfTheTableHasItsModelPartsAndClips) {
  const scenes::RifleTable& table = scenes::RifleTable::Shared();
  ASSERT_EQ(table.size(), 6);
  for (int i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table.at(i).name);
    const hs::ModelRef m = hs::find_model(scenes::rifle::rifle_model_name(i));
    ASSERT_NE(m, nullptr);
    for (const char* part :
         {"Bolt", "Trigger", "Magazine", "ShellSpawn", "Muzzle", "ArmRight", "ArmLeft"}) {
      const int node = m->find_node(part);
      ASSERT_GE(node, 0) << part;
      EXPECT_EQ(m->node_path(node), std::string("Body/") + part);
    }
    for (const char* clip : {"Idle", "Shoot", "Bolt", "Reload"}) {
      const hs::ModelClip* c = m->find_clip(clip);
      ASSERT_NE(c, nullptr) << clip;
      EXPECT_NEAR(c->clip->length, 1.0f, 1e-4f) << clip;
    }
    // The rifle is a rifle's length, a metre or so from the butt to the muzzle.
    const int body = m->nodes[static_cast<std::size_t>(m->find_node("Body"))].mesh;
    ASSERT_GE(body, 0);
    const hs::ModelMesh& mesh = m->meshes[static_cast<std::size_t>(body)];
    EXPECT_GT(mesh.bounds_max.z - mesh.bounds_min.z, 0.95f);
    EXPECT_LT(mesh.bounds_max.z - mesh.bounds_min.z, 1.35f);
  }
  // The lever action is the one with a lever and a hammer.
  for (int i = 0; i < table.size(); ++i) {
    const hs::ModelRef m = hs::find_model(scenes::rifle::rifle_model_name(i));
    EXPECT_EQ(m->find_node("Lever") >= 0, i == 2) << i;
    EXPECT_EQ(m->find_node("Hammer") >= 0, i == 2) << i;
  }
}

// Each kind of action: bolt (turned and pulled), lever, semi-automatic carrier, and the
// heavy bolt rifle with the fewest cartridges.
class RifleModelPartsTest : public RifleSceneTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Guns_Selection_Tarn::g_no = GetParam();
    start_mission(1);
  }
  void TearDown() override { Guns_Selection_Tarn::g_no = 0; }
  hs::Transform& part(const char* path) {
    hs::Transform* t = gun().transform().find(path);
    EXPECT_NE(t, nullptr) << path;
    return *t;
  }
};

TEST_P(RifleModelPartsTest, TheBoltRunsBackAfterAShotAndHome) {
  ASSERT_EQ(gun().DisplayName, scenes::RifleTable::Shared().at(GetParam()).name);
  hs::Transform& bolt = part("Body/Bolt");
  hs::Transform& trigger = part("Body/Trigger");
  const hs::Vec3 rest = bolt.local_position();
  const hs::Quat trigger_rest = trigger.local_rotation();
  float furthest_back = rest.z, trigger_turn = 0;
  bool bolting = false;
  fire();
  // Cool-down first, then the bolt is worked; ready again when it is home.
  ASSERT_TRUE(run_until([&] {
    furthest_back = std::min(furthest_back, bolt.local_position().z);
    trigger_turn =
        std::max(trigger_turn, 1.0f - std::fabs(hs::dot(trigger.local_rotation(), trigger_rest)));
    bolting = bolting || gun().gun_state() == Bolting;
    return bolting && gun().gun_state() == Ready;
  }));
  EXPECT_LT(furthest_back, rest.z - 0.04f);
  EXPECT_GT(trigger_turn, 1e-3f);
  step(30);
  EXPECT_NEAR(bolt.local_position().z, rest.z, 1e-3f);
}

TEST_P(RifleModelPartsTest, TheMagazineDropsOnAReloadAndReturns) {
  hs::Transform& magazine = part("Body/Magazine");
  const hs::Vec3 rest = magazine.local_position();
  float lowest = rest.y;
  fire();
  wait_ready();
  gun().Reload();
  ASSERT_TRUE(run_until([&] {
    lowest = std::min(lowest, magazine.local_position().y);
    return gun().gun_state() == Ready;
  }));
  EXPECT_LT(lowest, rest.y - 0.2f);
  step(60);
  EXPECT_NEAR(magazine.local_position().y, rest.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Actions, RifleModelPartsTest, ::testing::Values(0, 2, 4, 5));

}  // namespace
}  // namespace rifle_test
