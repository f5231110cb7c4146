// The flying bullet of the action camera: the callbacks it makes in order, its impacts and
// messages, what it lets through, and its removal with the game's hook.
#include <string>

#include "core/Layers.h"
#include "bulletcam_fixture.h"

namespace bulletcam_test {
namespace {

// Flies bullets from the origin along +z into box targets and reads back what the flight reported.
// The preset, the zones, the message receivers and the static removal hook write to one log
// through this pointer, since none of them can see the fixture that owns it. FlightTest sets the
// pointer before it builds the scene and clears it at the end, so no recorder may run outside a
// live FlightTest.
hs::testing::EventLog* g_events = nullptr;

class RecordingPreset : public hs::CameraPreset {
 public:
  void Shoot(hs::SceneObject&) override { g_events->add("Shoot"); }
  void FirstDetected(hs::ActionBullet&, hs::Collider& z, hs::Vec3) override {
    g_events->add("FirstDetected " + z.object().name());
  }
  void TargetDetected(hs::ActionBullet&, hs::Collider& z, hs::Vec3) override {
    g_events->add("TargetDetected " + z.object().name());
  }
  void TargetHited(hs::ActionBullet&, hs::Collider& z, hs::Vec3) override {
    g_events->add("TargetHited " + z.object().name());
  }
  void OnBulletDestroy() override { g_events->add("OnBulletDestroy"); }
};

class RecordingZone : public hs::HitZone {
 public:
  void OnHit(const hs::RaycastHit&, hs::ActionBullet& b) override {
    g_events->add("OnHit " + object().name() + " from " + std::to_string(static_cast<int>(b.launch_point().z)));
  }
};

// Sits on the bullet and on each target's root, one level above the collider. ApplyDamage logs its
// owner, so "DeerRoot" shows the message reached the parent; DoHit logs no name and does not tell
// who got it.
class Receiver : public hs::Component {
 public:
  Receiver() {
    HS_RECEIVE(ApplyDamage, as_float);
    HS_RECEIVE_NOARG(DoHit);
  }
  void ApplyDamage(float d) { g_events->add("ApplyDamage " + std::to_string(static_cast<int>(d)) + " " + name()); }
  void DoHit() { g_events->add("DoHit"); }
};

class FlightTest : public RangeTest {
 protected:
  FlightTest() {
    g_events = &events;
    hs::ActionBullet::destroyed_hook = [](hs::ActionBullet&) { g_events->add("destroyed hook"); };
    hs::SceneObject& a = engine->create_object("ActionCamera");
    auto& cam = a.add<hs::ActionCamera>();
    cam.obstacle_layers = game_layers::kAimLayers;
    cam.presets.emplace_back(&a.add<RecordingPreset>());
  }
  // Runs before the base destructor, which destroys the engine, so a bullet still in the scene
  // finds no hook that would write through the null pointer.
  ~FlightTest() override {
    hs::ActionBullet::destroyed_hook = nullptr;
    g_events = nullptr;
  }
  hs::SceneObject& target(const std::string& name, float z, const char* tag = "Untagged") {
    hs::SceneObject& animal = engine->create_object(name + "Root");
    animal.add<Receiver>();
    hs::SceneObject& o = engine->create_object(name, &animal);
    o.set_tag(tag);
    o.transform().set_position({0, 0, z});
    o.add<hs::BoxCollider>(hs::Vec3{2, 2, 0.5f});
    o.add<RecordingZone>();
    return o;
  }
  hs::ActionBullet& fire(bool first_hit_ends = true) {
    hs::SceneObject& b = engine->create_object("Bullet");
    b.set_tag("Bullet");
    b.add<Receiver>();
    auto& flight = b.add<hs::ActionBullet>();
    flight.hit_layers = game_layers::kAimLayers;
    flight.destroy_on_first_hit = first_hit_ends;
    return flight;
  }
  // The division can land just under a whole number, and the cast then drops a frame; the extra
  // step makes up for it.
  void run_seconds(float s) { step(static_cast<int>(s / hs::testing::kStep) + 1); }
};

TEST_F(FlightTest, OneShotMakesItsCallsInOrderAndGoesThreeSecondsAfterTheImpact) {
  target("Deer", 100);
  hs::Ref<hs::ActionBullet> flight(fire());
  step();
  run_seconds(0.2f);
  std::vector<std::string> expected = {
      "Shoot",           "FirstDetected Deer", "TargetDetected Deer", "OnHit Deer from 0",
      "TargetHited Deer", "ApplyDamage 10 DeerRoot", "DoHit",       "OnBulletDestroy"};
  EXPECT_EQ(events.events, expected);
  ASSERT_TRUE(flight);
  EXPECT_TRUE(flight->flight_ended());
  // At 790 m/s the impact comes about 0.13 s in, so removal is due near 3.13 s. The two checks
  // fall at about 2.85 s and 3.4 s, either side of it.
  run_seconds(2.6f);
  EXPECT_TRUE(flight) << "still there before 3 s";
  run_seconds(0.5f);
  EXPECT_FALSE(flight);
  EXPECT_EQ(events.count("destroyed hook"), 1);
}

TEST_F(FlightTest, AZoneInTheLaunchTestIsHitWithoutFlightCallbacks) {
  target("Close", 10);
  fire();
  step(3);
  EXPECT_EQ(events.count("OnHit Close from 0"), 1);
  EXPECT_EQ(events.count("TargetHited Close"), 0);
  EXPECT_EQ(events.count("FirstDetected Close"), 0);
}

TEST_F(FlightTest, IgnoredTagsPassAndDestroyerTagsEndTheFlight) {
  target("Hunter", 30, "Player");
  target("Wall", 60, "scene");
  target("Beyond", 90);
  // Piercing is on, so only the wall's tag can stop the bullet short of the zone at 90 m.
  fire(false);
  run_seconds(0.3f);
  EXPECT_EQ(events.count("OnHit Hunter from 0"), 0);
  EXPECT_EQ(events.count("OnHit Wall from 0"), 1);
  EXPECT_EQ(events.count("OnHit Beyond from 0"), 0);
  EXPECT_EQ(events.count("OnBulletDestroy"), 1);
}

TEST_F(FlightTest, APiercingBulletStopsAtTenImpacts) {
  // The zones stand at 25, 33 and so on to 113 m, all within 0.15 s of flight. Counting from 0,
  // the tenth is Z9 at 97 m, and Z10 at 105 m must stay untouched.
  for (int i = 0; i < 12; ++i) target("Z" + std::to_string(i), 25.0f + 8.0f * i);
  hs::ActionBullet& flight = fire(false);
  run_seconds(0.4f);
  EXPECT_EQ(flight.hit_count(), 10);
  EXPECT_EQ(events.count("OnHit Z9 from 0"), 1);
  EXPECT_EQ(events.count("OnHit Z10 from 0"), 0);
  EXPECT_TRUE(flight.flight_ended());
}

TEST_F(FlightTest, ABulletThatHitsNothingGoesAtTheEndOfItsLifetime) {
  hs::Ref<hs::ActionBullet> flight(fire());
  run_seconds(2.9f);
  EXPECT_TRUE(flight);
  run_seconds(0.2f);
  EXPECT_FALSE(flight);
  EXPECT_EQ(events.count("destroyed hook"), 1);
  // The hook follows the removal of the object, OnBulletDestroy a flight ended by an impact, so
  // here only the hook runs.
  EXPECT_EQ(events.count("OnBulletDestroy"), 0);
}

TEST_F(FlightTest, AFallingBulletLooksAheadAlongItsArc) {
  // 790 m/s over 400 m drops about 1.3 m: the straight look misses a zone that low.
  hs::SceneObject& low = target("Low", 400);
  // The flight takes 400 / 790 = 0.506 s and falls half of 9.81 times 0.506 squared, or 1.26 m. A
  // box 0.6 m high there spans -1.56 to -0.96, so the arc meets its middle and the level line
  // passes above it.
  low.transform().set_position({0, -1.26f, 400});
  low.get_component<hs::BoxCollider>()->set_size({2, 0.6f, 0.5f});
  hs::ActionBullet& flight = fire();
  flight.use_gravity = true;
  step();
  EXPECT_EQ(events.count("FirstDetected Low"), 1);
  run_seconds(0.8f);
  EXPECT_EQ(events.count("OnHit Low from 0"), 1);
}

TEST_F(FlightTest, TheStruckBodyIsPushedAlongTheShot) {
  hs::SceneObject& crate = target("Crate", 50);
  auto& body = crate.add<hs::Rigidbody>(10.0f);
  body.set_use_gravity(false);
  fire();
  run_seconds(0.2f);
  EXPECT_GT(body.velocity().z, 0.0f);
}

}  // namespace
}  // namespace bulletcam_test
