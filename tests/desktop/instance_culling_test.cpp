// Choosing what the camera sees of many copies: frustum and distance culling, the level of
// detail by screen share (so a scope's zoom shows the model), thinning that keeps a stable
// subset, and the copies whose shadows fall on the ground near the camera's focus.
#include "app/desktop/instance_culling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace {

using namespace hs;
using namespace hs::desktop;

CullView looking(Vec3 eye, Vec3 target, float fov, float draw_distance = 1000) {
  CullView v;
  v.frustum = Frustum::from(Mat4::perspective(fov, 16.0f / 9.0f, 0.3f, 2000.0f) *
                            look_at(eye, target, {0, 1, 0}));
  v.eye = eye;
  v.draw_distance = draw_distance;
  v.screen_scale = 1.0f / std::tan(fov * 0.5f * kDeg2Rad);
  return v;
}

InstanceGrid grid_of(const std::vector<Vec3>& at, ModelSize size = {2, 10}) {
  std::vector<MeshInstance> copies;
  for (Vec3 p : at) copies.push_back({p, 0, 1});
  InstanceGrid g;
  g.build(copies, size);
  return g;
}

std::set<std::pair<int, int>> places(const std::vector<InstanceData>& d) {
  std::set<std::pair<int, int>> out;
  for (const InstanceData& i : d) out.insert({static_cast<int>(i.x), static_cast<int>(i.z)});
  return out;
}

TEST(InstanceCulling, OnlyCopiesInFrontAndWithinReachAreSelected) {
  const InstanceGrid g = grid_of({{0, 0, 20}, {0, 0, -50}, {300, 0, 20}, {0, 0, 900}, {5, 0, 120}});
  LodSelection out;
  select_instances(g, looking({0, 2, 0}, {0, 2, 10}, 60, 500), out);
  EXPECT_EQ(places(out.full), (std::set<std::pair<int, int>>{{0, 20}}));
  EXPECT_EQ(places(out.reduced), (std::set<std::pair<int, int>>{{5, 120}}));
  EXPECT_TRUE(out.cards.empty()) << "behind, far off to the side and beyond reach are not drawn";
}

// Levels of detail by the share of the screen a copy covers: the same tree 400 m out is a
// card to the naked eye and the full model through a scope zoomed to 5 degrees.
TEST(InstanceCulling, DetailFollowsScreenShareSoTheScopeShowsTheModel) {
  struct Case {
    float distance, fov;
    int full, reduced, cards;
  } cases[] = {
      {20, 60, 1, 0, 0},   // close: the whole model
      {100, 60, 0, 1, 0},  // middle distance: the reduced model
      {400, 60, 0, 0, 1},  // far: a card
      {400, 5, 1, 0, 0},   // far through a zoomed scope: the whole model again
  };
  for (const Case& c : cases) {
    const InstanceGrid g = grid_of({{0, 0, c.distance}});
    CullView v = looking({0, 5, 0}, {0, 5, 10}, c.fov);
    v.card_below = 0.04f;
    LodSelection out;
    select_instances(g, v, out);
    EXPECT_EQ(static_cast<int>(out.full.size()), c.full) << c.distance << " m, " << c.fov << " deg";
    EXPECT_EQ(static_cast<int>(out.reduced.size()), c.reduced) << c.distance << " m";
    EXPECT_EQ(static_cast<int>(out.cards.size()), c.cards) << c.distance << " m";
  }
}

// A lower quality draws a share of the copies, always a subset of what a higher one draws,
// so thinning never makes copies jump about as the quality changes.
TEST(InstanceCulling, ThinningKeepsAStableSubsetOfTheRightSize) {
  std::vector<Vec3> at;
  for (int i = 0; i < 2000; ++i)
    at.push_back({static_cast<float>(i % 40) * 5 - 100, 0, 20 + static_cast<float>(i / 40) * 5});
  const InstanceGrid g = grid_of(at, {0.5f, 0.6f});
  std::set<std::pair<int, int>> previous;
  for (float share : {1.0f, 0.7f, 0.3f}) {
    CullView v = looking({0, 50, -100}, {0, 0, 100}, 90, 5000);
    v.keep_share = share;
    LodSelection out;
    select_instances(g, v, out);
    std::vector<InstanceData> all = out.full;
    all.insert(all.end(), out.reduced.begin(), out.reduced.end());
    all.insert(all.end(), out.cards.begin(), out.cards.end());
    const std::set<std::pair<int, int>> now = places(all);
    if (share == 1.0f) {
      ASSERT_EQ(now.size(), 2000u);
    }
    EXPECT_NEAR(static_cast<float>(now.size()), 2000 * share, 2000 * 0.03f) << share;
    if (!previous.empty()) {
      EXPECT_TRUE(std::includes(previous.begin(), previous.end(), now.begin(), now.end())) << share;
    }
    previous = now;
  }
}

TEST(InstanceCulling, CastersAreTheCopiesAroundTheFocus) {
  const InstanceGrid g = grid_of({{0, 0, 0}, {30, 0, 0}, {55, 0, 0}, {200, 0, 0}, {0, 0, -70}});
  std::vector<InstanceData> out;
  select_casters(g, {0, 0, 0}, 40, 20, out);
  EXPECT_EQ(places(out), (std::set<std::pair<int, int>>{{0, 0}, {30, 0}, {55, 0}}));
}

TEST(InstanceCulling, GridKeepsEveryCopyOnceWithItsTurn) {
  std::vector<MeshInstance> copies;
  for (int i = 0; i < 500; ++i)
    copies.push_back({{static_cast<float>(i * 7 % 900), 1, static_cast<float>(i * 13 % 700)},
                      static_cast<float>(i),
                      1.5f});
  InstanceGrid g;
  g.build(copies, {1, 2});
  EXPECT_EQ(g.data().size(), copies.size());
  int counted = 0;
  for (const InstanceGrid::Cell& c : g.cells()) {
    counted += c.count;
    for (int i = c.first; i < c.first + c.count; ++i) {
      const InstanceData& d = g.data()[static_cast<std::size_t>(i)];
      EXPECT_GE(d.x, c.lo.x);
      EXPECT_LE(d.z, c.hi.z);
      EXPECT_NEAR(d.cos_yaw * d.cos_yaw + d.sin_yaw * d.sin_yaw, 1.0f, 1e-5f);
    }
  }
  EXPECT_EQ(counted, 500);
}

}  // namespace
