// Cameras, projections, effects and the global render settings.
#include "platform/render/render.h"

#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "platform/core/screen.h"

namespace hs {
namespace {

// Fixture for tests on a fresh engine: the helpers build cameras through the scene the way game
// code does and turn a camera list into names, so a failed order check prints readable text.
class RenderTest : public testing::EngineTest {
 protected:
  Camera& camera(const std::string& name, float depth, const std::string& tag = "Untagged") {
    SceneObject& o = engine->create_object(name);
    o.set_tag(tag);
    Camera& c = o.add<Camera>();
    c.depth = depth;
    return c;
  }
  // Keeps the order of the list it is given, so comparing names also compares the sort order.
  static std::vector<std::string> names(const std::vector<Camera*>& cams) {
    std::vector<std::string> out;
    for (auto* c : cams) out.push_back(c->name());
    return out;
  }
};

TEST_F(RenderTest, CamerasListByDepthAndMainIsTheEnabledTaggedOne) {
  Camera& gun = camera("GunCam", 1);
  Camera& follow = camera("FollowCam", -1, "MainCamera");
  Camera& player = camera("PlayerCam", 0, "MainCamera");
  Camera& second = camera("Second", 0);
  // Ascending depth: -1, 0, 0, 1. PlayerCam and Second tie at 0 and are expected in the order they
  // were created.
  EXPECT_EQ(names(Cameras::all()),
            (std::vector<std::string>{"FollowCam", "PlayerCam", "Second", "GunCam"}));
  // Two cameras carry the MainCamera tag; the one at depth -1 is expected to win over the one at
  // 0.
  EXPECT_EQ(main_camera(), &follow);

  // Two different ways out of the list: a disabled component and an inactive object.
  follow.set_enabled(false);
  gun.object().set_active(false);
  EXPECT_EQ(names(Cameras::all()), (std::vector<std::string>{"PlayerCam", "Second"}));
  EXPECT_EQ(main_camera(), &player);
  player.set_enabled(false);
  // Second is still enabled here but untagged, so the result is null rather than a fallback to
  // whichever camera is left.
  EXPECT_EQ(main_camera(), nullptr);
  (void)second;
}

TEST_F(RenderTest, ScreenAndWorldPointsRoundTrip) {
  set_screen_size(1920, 1080);
  Camera& c = camera("Cam", 0);
  c.field_of_view = 40;
  c.transform().set_position({3, 2, -5});
  c.transform().set_euler_angles({10, 35, 0});

  const Vec3 ahead = c.transform().position() + c.forward() * 50;
  // The centre of a 1920 x 1080 screen is (960, 540); z comes back as the distance ahead in world
  // units, here 50.
  const Vec3 centre = c.world_to_screen_point(ahead);
  EXPECT_NEAR(centre.x, 960, 1e-2);
  EXPECT_NEAR(centre.y, 540, 1e-2);
  EXPECT_NEAR(centre.z, 50, 1e-3);

  for (Vec3 s : {Vec3{0, 0, 10}, Vec3{1919, 1079, 0.5f}, Vec3{400, 900, 300}}) {
    const Vec3 back = c.world_to_screen_point(c.screen_to_world_point(s));
    EXPECT_NEAR(back.x, s.x, 0.05f);
    EXPECT_NEAR(back.y, s.y, 0.05f);
    // The depth tolerance grows with distance: 0.3 at 300 units, 0.0005 at half a unit.
    EXPECT_NEAR(back.z, s.z, 1e-3f * s.z);
  }

  // A point to the camera's right and above shows right of and above the centre.
  const Vec3 up_right = ahead + c.transform().right() * 5 + c.transform().up() * 5;
  const Vec3 p = c.world_to_screen_point(up_right);
  // Screen y grows downwards from the top edge, so a higher point has a smaller y.
  EXPECT_GT(p.x, 960);
  EXPECT_LT(p.y, 540);
}

TEST_F(RenderTest, RaysStartOnTheNearPlaneAndPassThroughTheirPoint) {
  Camera& c = camera("Cam", 0);
  c.transform().set_euler_angles({0, 90, 0});  // looking along +X
  const Ray centre = c.viewport_point_to_ray({0.5f, 0.5f});
  EXPECT_NEAR(centre.direction.x, 1, 1e-5);
  EXPECT_NEAR(centre.origin.x, c.near_clip, 1e-5);

  const Vec2 s{100, 600};
  const Ray r = c.screen_point_to_ray(s);
  // Any point along the ray must project back onto the pixel it was cast through; 80 is just one
  // distance to sample.
  const Vec3 p = c.world_to_screen_point(r.point_at(80));
  EXPECT_NEAR(p.x, s.x, 0.05f);
  EXPECT_NEAR(p.y, s.y, 0.05f);
}

TEST_F(RenderTest, ViewMatrixPutsForwardDownMinusZAndRightOnPlusX) {
  Camera& c = camera("Cam", 0);
  c.transform().set_position({1, 1, 1});
  c.transform().set_euler_angles({0, 30, 0});
  const Mat4 v = c.view_matrix();
  const Vec3 ahead = v.transform_point(c.transform().position() + c.forward() * 4);
  const Vec3 right = v.transform_point(c.transform().position() + c.transform().right() * 2);
  // View space looks down -z, so a point 4 ahead lands at -4, while world_to_screen_point gives a
  // positive depth for points ahead.
  EXPECT_NEAR(ahead.z, -4, 1e-4);
  EXPECT_NEAR(right.x, 2, 1e-4);
}

TEST_F(RenderTest, QualityLevelIsClampedToTheList) {
  const int last = static_cast<int>(quality_names().size()) - 1;
  struct Case {
    int asked, applied;
  };
  // The order matters for the log count below: -1 moves the level to 0, last + 4 is clamped and
  // changes it to last, and the final case asks for last again without a change.
  for (Case c : {Case{2, 2}, Case{-1, 0}, Case{last + 4, last}, Case{last, last}}) {
    set_quality_level(c.asked);
    EXPECT_EQ(quality_level(), c.applied) << c.asked;
  }
  EXPECT_EQ(log.count("quality: " + quality_names()[static_cast<size_t>(last)]), 1)
      << "setting the level it already has says nothing";
}

TEST_F(RenderTest, RunStateResetRestoresSettings) {
  render_settings().fog = true;
  render_settings().fog_color = Color::from_bytes(152, 152, 152);
  // Moves the level away from 3 first, so the check after the reset can't pass on an untouched
  // setting.
  set_quality_level(0);
  reset_run_state();
  EXPECT_FALSE(render_settings().fog);
  EXPECT_EQ(quality_level(), 3);
}

TEST_F(RenderTest, SinglePlayEffectEndsAfterItsParticlesDie) {
  auto& fx = engine->create_object("Impact").add<ParticleEffect>(ParticleKind::impact);
  // Emission runs for 0.5 s and a particle lives 0.5 s, so the last one dies about 1 s after
  // play().
  fx.duration = 0.5f;
  fx.lifetime = 0.5f;
  fx.play();
  step(30);  // 0.5 s
  EXPECT_TRUE(fx.is_playing());
  EXPECT_FALSE(fx.is_emitting());
  // 61 steps in all, one frame past the full second.
  step(31);
  EXPECT_FALSE(fx.is_playing());

  auto& snow = engine->create_object("Snow").add<ParticleEffect>(ParticleKind::snow);
  snow.loop = true;
  snow.play();
  step(300);
  EXPECT_TRUE(snow.is_emitting());
  // Stopping takes effect at once, with no step in between.
  snow.stop();
  EXPECT_FALSE(snow.is_playing());
}

TEST_F(RenderTest, MaterialOffsetsAreKeptPerSlotAndPerRenderer) {
  auto& a = engine->create_object("A").add<MeshRenderer>(PrimitiveMesh::plane);
  auto& b = engine->create_object("B").add<MeshRenderer>(PrimitiveMesh::plane);
  a.material().set_texture_offset("_MainTex", {0, 0.25f});
  a.material().set_texture_offset("_MainTex", {0, 0.5f});
  // Without a name the offset read is that of _MainTex, and the second write has replaced the
  // first.
  EXPECT_EQ(a.material().texture_offset(), Vec2(0, 0.5f));
  EXPECT_EQ(a.material().texture_offset("_BumpMap"), Vec2());
  EXPECT_EQ(b.material().texture_offset(), Vec2());
}

TEST_F(RenderTest, SkinnedBodiesAreMeshesToTheRendererAndTheirOwnKindToGameCode) {
  SceneObject& hunter = engine->create_object("Hunter");
  hunter.add<SkinnedMeshRenderer>();
  SceneObject& rock = engine->create_object("Rock");
  rock.add<MeshRenderer>(PrimitiveMesh::sphere);
  // A search by the base type also finds the derived renderer, hence 2 here and 1 for the skinned
  // type.
  EXPECT_EQ(engine->find_components<MeshRenderer>().size(), 2u);
  EXPECT_EQ(engine->find_components<SkinnedMeshRenderer>().size(), 1u);
  EXPECT_EQ(hunter.get_component<SkinnedMeshRenderer>()->mesh, PrimitiveMesh::capsule);
}

}  // namespace
}  // namespace hs
