// The aim ray: crosshair colour, follow flag and the read-outs of distance and zone.
#include "core/Layers.h"
#include "bulletcam/camRAy.h"
#include "bulletcam_fixture.h"
#include "platform/animation/animation.h"
#include "platform/ui/ui.h"

namespace bulletcam_test {
namespace {

// Sets up the aim camera with its crosshair and two read-outs; the tests then place zones and
// rocks at given distances in front of it.
class AimRayTest : public RangeTest {
 protected:
  AimRayTest() {
    hs::SceneObject& cam = engine->create_object("AimCamera");
    aim = &cam.add<camRAy>();
    hs::SceneObject& cross = engine->create_object("simpleAim");
    aim->simpleAim = &cross.add<hs::Image>();
    // Starts disabled, so an enabled animator shows that the ray hit an animal.
    cross.add<hs::Animator>().set_enabled(false);
    aim->showDistance = &engine->create_object("showDistance").add<hs::Text>();
    aim->BodyDetectiontext = &engine->create_object("BodyDetectiontext").add<hs::Text>();
  }
  hs::Color crosshair() { return aim->simpleAim->color; }
  bool shown(const char* name) { return engine->find(name) != nullptr; }
  camRAy* aim = nullptr;
};

TEST_F(AimRayTest, DistancesReadInWholeMetres) {
  // Distances round to the nearest metre and are not cut off: 312.6 reads 313M, while 312.4 stays
  // 312M.
  struct Case {
    float distance;
    const char* text;
  } cases[] = {{312.6f, "313M"}, {312.0f, "312M"}, {312.4f, "312M"}, {0.4f, "0M"}, {1999.5f, "2000M"}};
  for (const Case& c : cases) EXPECT_EQ(camRAy::DistanceText(c.distance), c.text) << c.distance;
}

TEST_F(AimRayTest, AHeadZoneTurnsTheCrosshairGreenAndReadsHead) {
  // The tag of the zone decides the read-out: Head gives HEAD here, and the default zone in the
  // next test gives BODY.
  zone(312.6f, "Head");
  step();
  EXPECT_EQ(crosshair(), hs::Color::green());
  EXPECT_TRUE(aim->simpleAim->get_component<hs::Animator>()->enabled());
  EXPECT_TRUE(follow::followChk);
  EXPECT_EQ(aim->BodyDetectiontext->text, "HEAD");
  EXPECT_EQ(aim->showDistance->text, "313M");
}

TEST_F(AimRayTest, ATreeInFrontOfTheAnimalTurnsItRedAndHidesTheReadOuts) {
  hs::SceneObject& body = zone(50);
  step();
  EXPECT_EQ(aim->BodyDetectiontext->text, "BODY");
  // The rock at 20 stands before the body at 50, and only the nearest hit counts.
  rock(20);
  step();
  EXPECT_EQ(crosshair(), hs::Color::red());
  EXPECT_FALSE(aim->simpleAim->get_component<hs::Animator>()->enabled());
  EXPECT_FALSE(shown("showDistance"));
  EXPECT_FALSE(shown("BodyDetectiontext"));
  // The flag was set while the body was in view and stays set after the rock blocks it, so
  // clearing it is left to other code.
  EXPECT_TRUE(follow::followChk) << "the aim ray never clears the follow flag";

  // Aiming at nothing changes nothing.
  engine->destroy(engine->find("Rock"));
  engine->destroy(&body);
  // With both objects gone the ray hits nothing, and the red from the last hit stays instead of
  // going back to a default colour.
  step(2);
  EXPECT_EQ(crosshair(), hs::Color::red());
}

TEST_F(AimRayTest, LayersOutsideTheAimAreSeenThrough) {
  // Nearer than the zone at 40, this rock would turn the crosshair red if its layer were part of
  // the aim.
  hs::SceneObject& trigger = rock(10);
  trigger.set_layer(hs::physics::kIgnoreRaycastLayer);
  zone(40);
  step();
  EXPECT_EQ(crosshair(), hs::Color::green());
  // Ties the ray's mask to the shared layer constant, so the two can't drift apart unnoticed.
  EXPECT_EQ(static_cast<std::uint32_t>(camRAy::ignoreWalkThru), game_layers::kAimLayers);
}

}  // namespace
}  // namespace bulletcam_test
