// Trigger enters: once per entering collider, to both sides, safe against callbacks that
// change the world.
#include <functional>

#include "physics/physics_fixture.h"

namespace {

using hs::Vec3;
using hs::testing::EventLog;
using hs::testing::PhysicsTest;

// Records "host<-other" for every enter it hears.
class EnterProbe : public hs::Component {
 public:
  explicit EnterProbe(EventLog& log) : log_(log) {}
  void on_trigger_enter(hs::Collider& other) override {
    log_.add(name() + "<-" + other.object().name());
    if (then) then(other);
  }
  std::function<void(hs::Collider&)> then;

 private:
  EventLog& log_;
};

class TriggerTest : public PhysicsTest {
 protected:
  TriggerTest() {
    auto& zone = box("zone", {0, 0, 0}, {2, 2, 2});
    zone.get_component<hs::BoxCollider>()->set_trigger(true);
    zone_probe = &zone.add<EnterProbe>(events);
  }
  // A sphere moved by code (as animals and the player are).
  hs::SceneObject& walker(const std::string& name, Vec3 at) {
    auto& o = sphere(name, at, 0.4f);
    o.add<EnterProbe>(events);
    return o;
  }
  EnterProbe* zone_probe = nullptr;
};

TEST_F(TriggerTest, EnterIsReportedOnceToBothSides) {
  auto& a = walker("a", {-5, 0, 0});
  step(2);
  for (int i = 0; i < 20; ++i) {  // walk through the zone and out the other side
    a.transform().translate({0.5f, 0, 0});
    step();
  }
  EXPECT_EQ(events.events, (std::vector<std::string>{"zone<-a", "a<-zone"}));
}

TEST_F(TriggerTest, EachEnteringColliderCountsAndReentryCountsAgain) {
  auto& a = walker("a", {-5, 0, 0});
  auto& b = walker("b", {5, 0, 0});
  step(2);
  a.transform().set_position({0, 0, 0});
  b.transform().set_position({0.5f, 0, 0});
  step(3);
  EXPECT_EQ(events.count("zone<-a"), 1);
  EXPECT_EQ(events.count("zone<-b"), 1);
  a.transform().set_position({-5, 0, 0});
  step(2);
  a.transform().set_position({0, 0, 0});
  step(2);
  EXPECT_EQ(events.count("zone<-a"), 2) << "leaving and coming back enters again";
  // Disabling either side ends the overlap; enabling it inside enters again.
  a.get_component<hs::SphereCollider>()->set_enabled(false);
  step(2);
  a.get_component<hs::SphereCollider>()->set_enabled(true);
  step(2);
  EXPECT_EQ(events.count("zone<-a"), 3);
  EXPECT_EQ(events.count("zone<-b"), 1);
}

TEST_F(TriggerTest, StillSceneryDoesNotReport) {
  // Scenery placed inside a static trigger at load never moves: nothing to report.
  box("rock", {0.5f, 0, 0}).add<EnterProbe>(events);
  step(5);
  EXPECT_TRUE(events.events.empty());
}

TEST_F(TriggerTest, CharacterAndRigidBodiesEnter) {
  auto& player = engine->create_object("player");
  player.transform().set_position({0, 0, -4});
  player.set_tag("Player");
  auto& body = player.add<hs::CharacterBody>(0.4f, 1.8f);
  std::string tag_seen;
  zone_probe->then = [&](hs::Collider& other) { tag_seen = other.tag(); };
  step();
  for (int i = 0; i < 10; ++i) {
    body.move({0, 0, 0.5f});
    step();
  }
  EXPECT_EQ(events.count("zone<-player"), 1);
  EXPECT_EQ(tag_seen, "Player");

  auto& crate = box("crate", {0, 4, 0}, {0.5f, 0.5f, 0.5f});
  crate.add<hs::Rigidbody>(2.0f);
  step(60);  // falls through the zone
  EXPECT_EQ(events.count("zone<-crate"), 1);
}

TEST_F(TriggerTest, CallbacksMayDeactivateAndDestroy) {
  auto& a = walker("a", {-5, 0, 0});
  auto& b = walker("b", {5, 0, 0});
  step(2);
  // The zone switches itself off at its first visitor (a pick-up) and destroys the visitor.
  zone_probe->then = [&](hs::Collider& other) {
    engine->destroy(&other.object());
    zone_probe->object().set_active(false);
  };
  a.transform().set_position({0, 0, 0});
  b.transform().set_position({0.2f, 0, 0});
  step(3);
  EXPECT_EQ(events.count("zone<-a") + events.count("zone<-b"), 1);
  EXPECT_EQ(events.count("a<-zone") + events.count("b<-zone"), 0)
      << "the zone left the world before the other side heard";
  EXPECT_EQ(engine->find("a") == nullptr, events.count("zone<-a") == 1);
}

}  // namespace
