// The follow-rotate camera, the model viewer's camera and panel, and the hit-zone rules.
#include "common/engine_fixture.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "rifle/CameraFollowRotate.h"
#include "rifle/HitZones.h"
#include "rifle/MainCam.h"
#include "scenes/scenes.h"

namespace {

using hs::Vec3;

// Positions here come out of rotations and normalizing, so they are compared by distance, with a
// millimetre-sized slack, instead of exactly.
bool near(Vec3 a, Vec3 b) {
  return (a - b).length() < 1e-3f;
}

class CameraHelperTest : public hs::testing::EngineTest {
 protected:
  CameraHelperTest() { hs::install_ui(*engine); }
};

// The target's yaw of 90 turns its own -z into -x, so the offset {0, 2, -5} becomes {-5, 2, 0},
// and added to {10, 0, 0} gives {5, 2, 0}. In world space the offset is added unturned, giving
// {10, 2, -5}.
TEST_F(CameraHelperTest, FollowRotateKeepsItsOffsetInEitherSpace) {
  hs::SceneObject& target = engine->create_object("Target");
  target.transform().set_position({10, 0, 0});
  target.transform().set_rotation(hs::Quat::euler(0, 90, 0));
  auto& f = engine->create_object("Cam").add<CameraFollowRotate>();
  f.target = &target;
  f.offsetPosition = {0, 2, -5};
  step();
  EXPECT_TRUE(near(f.transform().position(), {5, 2, 0})) << "behind the target in its own space";
  EXPECT_TRUE(near(f.transform().forward(), (Vec3{5, -2, 0}).normalized()));
  f.offsetPositionSpace = CameraFollowRotate::Space::World;
  // With lookAt off the camera takes over the target's rotation instead of facing it, which is why
  // the last check compares rotations.
  f.lookAt = false;
  step();
  EXPECT_TRUE(near(f.transform().position(), {10, 2, -5}));
  EXPECT_LT(hs::angle_between(f.transform().rotation(), target.transform().rotation()), 0.01f);
}

// Exact equality holds at the end because a camera without a target is never moved, not even by a
// rounding error.
TEST_F(CameraHelperTest, FollowRotateWithoutATargetWarnsEveryFrameAndStays) {
  auto& f = engine->create_object("Cam").add<CameraFollowRotate>();
  f.transform().set_position({1, 2, 3});
  step(3);
  EXPECT_EQ(log.count_containing("Missing target ref !"), 3);
  EXPECT_EQ(f.transform().position(), (Vec3{1, 2, 3}));
}

class MainCamTest : public CameraHelperTest {
 protected:
  // The target is set before the step, so the camera already stands at its starting place when a
  // test body begins.
  MainCamTest() {
    model = &engine->create_object("Model");
    hs::SceneObject& o = engine->create_object("Viewer");
    camera = &o.add<hs::Camera>();
    cam = &o.add<MainCam>();
    cam->target = model;
    step();
  }
  void wheel(float notches) {
    hs::input().push_wheel(notches);
    step();
  }
  hs::SceneObject* model = nullptr;
  hs::Camera* camera = nullptr;
  MainCam* cam = nullptr;
};

TEST_F(MainCamTest, ZoomingInPastTheModelPutsTheCameraBehindIt) {
  EXPECT_TRUE(near(cam->transform().position(), {0, 10, -25}));
  // One notch forward takes 1 off the distance: 0.5 becomes -0.5. Zero is no limit, and a negative
  // distance puts the camera on the model's +z side.
  cam->distance = 0.5f;
  wheel(1);
  EXPECT_FLOAT_EQ(cam->distance, -0.5f);
  EXPECT_GT(cam->transform().position().z, 0.0f);
}

// The notch back raises the distance from 25 to 26 while the position is locked; it shows only
// once mode 0 places the camera again, at z = -26.
TEST_F(MainCamTest, LockModeOnlyTurnsButTheWheelStillCounts) {
  cam->cammode = 2;
  Vec3 before = cam->transform().position();
  model->transform().set_position({4, 0, 0});
  wheel(-1);
  EXPECT_EQ(cam->transform().position(), before);
  EXPECT_FLOAT_EQ(cam->distance, 26.0f);
  EXPECT_TRUE(near(cam->transform().forward(), (Vec3{4, 0, 0} - before).normalized()));
  cam->cammode = 0;
  step();
  EXPECT_TRUE(near(cam->transform().position(), Vec3{4, 10, -26}));
}

TEST_F(MainCamTest, PanelCyclesModesAndSwitchesWireframe) {
  hs::Overlay& overlay = *engine->overlay();
  // Entry i is the button's text in mode i. The first text is repeated at the end so that labels[i
  // + 1] also covers the wrap from mode 2 to 0.
  const char* labels[] = {"Cam Free", "Cam Chase ", "Cam Lock ", "Cam Free"};
  for (int i = 0; i < 3; ++i) {
    const hs::OverlayCommand* b = overlay.find(labels[i]);
    ASSERT_NE(b, nullptr) << labels[i];
    hs::ui::click_at(b->rect.center());
    step(2);
    EXPECT_EQ(cam->cammode, (i + 1) % 3);
    EXPECT_NE(overlay.find(labels[i + 1]), nullptr);
  }
  const hs::OverlayCommand* w = overlay.find("Wireframe mode : OFF");
  ASSERT_NE(w, nullptr);
  hs::ui::click_at(w->rect.center());
  step(2);
  EXPECT_TRUE(cam->wireframe);
  EXPECT_TRUE(camera->wireframe);
  EXPECT_NE(overlay.find("Wireframe mode : ON"), nullptr);
  EXPECT_NE(overlay.find("Model Scale"), nullptr);
}

// The fraction is dropped, not rounded: 1.5 x 7 = 10.5 gives 10, and 2.99 x 1 gives 2.
TEST(HitZoneRules, DamageIsTheMultipleTruncated) {
  struct Case {
    float mult;
    int damage, expected;
  } cases[] = {{1.5f, 7, 10}, {3, 10, 30}, {1, 10, 10}, {0.5f, 3, 1}, {2.99f, 1, 2}};
  Hit_Body zone;
  for (const Case& c : cases) {
    zone.DamageMult = c.mult;
    EXPECT_EQ(zone.DamageFor(c.damage), c.expected) << c.mult << " x " << c.damage;
  }
  Hit_Head head;
  EXPECT_EQ(head.DamageFor(10), 30);
  EXPECT_EQ(head.Suffix, 2);
  EXPECT_EQ(Hit_Body().Suffix, 0);

  HitEffect effect;
  EXPECT_FLOAT_EQ(effect.DestroyAfter, 5.0f);
  // A negative delay is raised to zero.
  effect.SetDestroyAfter(-2);
  EXPECT_FLOAT_EQ(effect.DestroyAfter, 0.0f);
}

TEST_F(CameraHelperTest, ModelViewerShowsARifleOnAStand) {
  engine->set_build_list(scenes::build_list());
  engine->load_scene_now(scenes::kModelViewerName);
  step();
  MainCam* viewer = engine->find_component<MainCam>();
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(viewer->target);
  EXPECT_NE(viewer->target->transform().find("Body/Bolt"), nullptr);
  EXPECT_NE(engine->overlay()->find("Reset"), nullptr);
}

}  // namespace
