// Change stamps: what mirrors world poses relies on them to skip objects that did not move.
#include "common/engine_fixture.h"

namespace {

using hs::testing::EngineTest;

TEST_F(EngineTest, WorldStampFollowsOwnAndAncestorChanges) {
  auto& root = engine->create_object("root");
  auto& child = engine->create_object("child", &root);
  auto& other = engine->create_object("other");
  const auto before = child.transform().world_change_stamp();
  const auto other_before = other.transform().world_change_stamp();

  root.transform().set_local_position({1, 0, 0});
  // Only the root was written, yet the child's world stamp must rise, because its world pose
  // depends on its parent. The unrelated object keeps its old stamp.
  EXPECT_GT(child.transform().world_change_stamp(), before);
  EXPECT_EQ(other.transform().world_change_stamp(), other_before);

  const auto epoch = hs::Transform::change_epoch();
  EXPECT_EQ(hs::Transform::change_epoch(), epoch) << "reading poses changes nothing";
  (void)child.transform().position();
  EXPECT_EQ(hs::Transform::change_epoch(), epoch);

  // Every writer takes a new stamp: world setters, rotation, scale and reparenting.
  const std::vector<std::function<void()>> writers = {
      [&] { child.transform().set_position({0, 2, 0}); },
      [&] { child.transform().set_rotation(hs::Quat::euler(0, 30, 0)); },
      [&] { child.transform().set_local_scale({2, 2, 2}); },
      [&] { child.transform().rotate({0, 10, 0}); },
      [&] { child.transform().set_parent(&other.transform()); },
  };
  // The order matters for the last writer: it moves the child under an object with older stamps,
  // so the rise must come from a new stamp on the child itself, not from its new ancestor.
  for (size_t i = 0; i < writers.size(); ++i) {
    const auto s = child.transform().world_change_stamp();
    writers[i]();
    EXPECT_GT(child.transform().world_change_stamp(), s) << "writer " << i;
    // The epoch equals the stamp handed out last, so this shows that the writer stamped the child
    // itself and that nothing else was stamped after it.
    EXPECT_EQ(hs::Transform::change_epoch(), child.transform().change_stamp()) << "writer " << i;
  }
}

}  // namespace
