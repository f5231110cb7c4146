// Model files as the engine loads them: a generated animal with its skin and clips, and
// broken or missing files refused with a reason instead of a crash or a stand-in shape.
#include "platform/render/model_asset.h"

#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/services/files.h"

namespace {

std::vector<std::uint8_t> deer_bytes() {
  hs::BytesResult b = hs::read_asset_bytes("models/deer.glb");
  EXPECT_TRUE(b) << b.error;
  return b.value;
}

TEST(ModelAssetTest, AGeneratedAnimalHasItsSkinTextureAndClips) {
  hs::ModelLoad load = hs::load_model("deer", deer_bytes());
  ASSERT_TRUE(load.model) << load.error;
  const hs::ModelAsset& m = *load.model;
  ASSERT_EQ(m.skins.size(), 1u);
  EXPECT_EQ(m.skins[0].joints.size(), m.skins[0].inverse_bind.size());
  EXPECT_GE(m.find_node("Head"), 0);
  EXPECT_EQ(m.node_path(m.find_node("Head")), "Root/Pelvis/Spine/Chest/Neck1/Neck2/Head");
  ASSERT_EQ(m.images.size(), 1u);
  EXPECT_EQ(m.images[0].width, 256);
  for (const char* clip : {"idle", "graze", "walk", "trot", "run", "attack", "hit", "death"})
    EXPECT_NE(m.find_clip(clip), nullptr) << clip;
  EXPECT_GT(m.find_clip("run")->speed, m.find_clip("walk")->speed);
  // Every vertex's weights add up to one.
  for (const hs::ModelPrimitive& p : m.meshes[0].primitives)
    for (const auto& w : p.weights) EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-4f);
}

TEST(ModelAssetTest, BrokenFilesAreRefusedWithAReason) {
  const std::vector<std::uint8_t> good = deer_bytes();
  ASSERT_GT(good.size(), 1000u);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"only the magic", {'g', 'l', 'T', 'F'}},
      {"cut in half", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}},
      {"cut after the header", {good.begin(), good.begin() + 20}},
  };
  std::vector<std::uint8_t> long_json = good;
  long_json[12] = 0xFF, long_json[13] = 0xFF, long_json[14] = 0xFF;  // chunk longer than the file
  cases.push_back({"a chunk longer than the file", long_json});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hs::ModelLoad load = hs::load_model("broken", c.bytes);
    EXPECT_EQ(load.model, nullptr);
    EXPECT_FALSE(load.error.empty());
  }
}

TEST(ModelAssetTest, AMissingModelIsAnErrorOnceAndNoModel) {
  hs::LogCapture log;
  hs::log_set_echo(false);
  EXPECT_EQ(hs::find_model("no_such_model"), nullptr);
  EXPECT_EQ(hs::find_model("no_such_model"), nullptr);
  EXPECT_EQ(log.count_containing("model \"no_such_model\" cannot be loaded"), 1);
  EXPECT_FALSE(hs::model_file_exists("no_such_model"));
  EXPECT_TRUE(hs::model_file_exists("deer"));
  hs::log_set_echo(true);
}

class NamedModelTest : public hs::testing::EngineTest {};

// A renderer naming a model takes the file's mesh as the scene starts; a name without a
// file is an error then, and the renderer draws nothing in its place.
TEST_F(NamedModelTest, ANamedModelComesFromItsFileOrIsAnErrorAtTheStart) {
  hs::clear_model_cache();
  auto named = [&](const char* name) -> hs::MeshRenderer& {
    auto& r = engine->create_object(name).add<hs::MeshRenderer>(hs::PrimitiveMesh::named);
    r.mesh_name = name;
    return r;
  };
  hs::MeshRenderer& deer = named("deer");
  hs::MeshRenderer& missing = named("no_such_prop");
  hs::MeshRenderer& ground = named("terrain");
  step();
  EXPECT_TRUE(deer.draws_model());
  EXPECT_EQ(deer.model->name, "deer");
  EXPECT_FALSE(missing.draws_model());
  EXPECT_EQ(log.count_containing("model \"no_such_prop\" cannot be loaded"), 1);
  EXPECT_FALSE(ground.draws_model());
  EXPECT_EQ(log.count_containing("\"terrain\""), 0);
}

}  // namespace
