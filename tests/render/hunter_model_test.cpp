// The hunter of the menus as the engine loads him: a man's size, standing on the ground,
// and a place for the rifle in front of him where his hands are.
#include <gtest/gtest.h>

#include "platform/render/model_asset.h"
#include "platform/services/files.h"

namespace {

TEST(HunterModelTest, AManOnTheGroundHoldingTheRifleAcrossHisChest) {
  const hs::BytesResult bytes = hs::read_asset_bytes("models/hunter.glb");
  ASSERT_TRUE(bytes) << bytes.error;
  const hs::ModelLoad load = hs::load_model("hunter", bytes.value);
  ASSERT_TRUE(load.model) << load.error;
  const hs::ModelAsset& m = *load.model;
  ASSERT_EQ(m.meshes.size(), 1u);
  const hs::ModelMesh& body = m.meshes[0];
  EXPECT_NEAR(body.bounds_min.y, 0.0f, 0.01f);             // his soles on the ground
  EXPECT_NEAR(body.bounds_max.y, 1.8f, 0.05f);             // cap included
  EXPECT_LT(body.bounds_max.x - body.bounds_min.x, 0.7f);  // arms at his sides, not spread
  EXPECT_GT(body.triangle_count(), 2000u);                 // made, not a handful of boxes

  const int hold = m.find_node("RifleHold");
  ASSERT_GE(hold, 0);
  EXPECT_EQ(m.node_path(hold), "Figure/RifleHold");
  const hs::ModelNode& node = m.nodes[static_cast<std::size_t>(hold)];
  // In front of his chest at hand height, the bore rising to his left (-x).
  EXPECT_GT(node.translation.z, 0.15f);
  EXPECT_GT(node.translation.y, 0.9f);
  EXPECT_LT(node.translation.y, 1.4f);
  const hs::Vec3 bore = node.rotation * hs::Vec3{0, 0, 1};
  EXPECT_LT(bore.x, -0.3f);
  EXPECT_GT(bore.y, 0.3f);
}

}  // namespace
