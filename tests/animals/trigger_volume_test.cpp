// Trigger volumes react to the hunter by their object's name, every matching rule in order.
#include <gtest/gtest.h>

#include "animals/triggerscript.h"
#include "physics/physics_fixture.h"
#include "platform/animation/animation.h"

namespace {

class TriggerVolumeTest : public hs::testing::PhysicsTest {
 protected:
  // Builds a volume whose name selects the rules under test, with the coin and checkpoint effects
  // wired up. Tests for other rules fill in the remaining fields themselves.
  triggerscript& volume(const std::string& name) {
    auto& o = engine->create_object(name);
    o.transform().set_position({0, 1, 5});
    o.set_layer(hs::physics::kIgnoreRaycastLayer);
    o.add<hs::BoxCollider>(hs::Vec3{2, 2, 2}).set_trigger(true);
    auto& t = o.add<triggerscript>();
    // Effects start inactive, so finding one active later proves that a rule woke it.
    auto effect = [&](const char* n) {
      auto& e = engine->create_object(n);
      e.set_active(false);
      return hs::Ref<hs::SceneObject>(&e);
    };
    t.Hitparticle = effect("CoinSparkle");
    t.Hitparticle1 = effect("CheckpointSparkle");
    t.coinAudio = &engine->create_object("CoinAudio").add<hs::AudioSource>();
    t.coinAudio->clip = hs::audio::builtin("coin");
    t.checkpointClip = &engine->create_object("CheckpointAudio").add<hs::AudioSource>();
    t.checkpointClip->clip = hs::audio::builtin("checkpoint");
    return t;
  }
  // The hunter walks into the volume.
  void walk_in(const std::string& tag = "Player") {
    auto& o = engine->create_object("Walker");
    o.set_tag(tag);
    o.transform().set_position({0, 0, 0});
    auto& body = o.add<hs::CharacterBody>(0.4f, 1.8f, hs::Vec3{0, 0.9f, 0});
    // The walker spends one step outside at z = 0 before the move, so the volume sees it enter and
    // not begin inside.
    step();
    // The move ends at z = 5, the volume's centre; the three steps after it give the trigger time
    // to be reported.
    body.move({0, 0, 5});
    step(3);
  }
  // Rounds to the nearest whole step, so 0.2 s doesn't lose one to float error.
  void step_seconds(float s) { step(static_cast<int>(s / hs::testing::kStep + 0.5f)); }
};

// The name holds both words, so both rules must run: the first match may not end the search, and
// switching the volume off may not stop the second.
TEST_F(TriggerVolumeTest, ANameWithDefaultAndCircleAppliesTheCoinAndTheCheckpoint) {
  triggerscript& t = volume("default_Circle_12");
  // Held from before the walk, so the volume's state can be read after its rules have switched it
  // off.
  hs::Ref<hs::SceneObject> self(&t.object());
  walk_in();
  EXPECT_TRUE(t.coinAudio->is_playing());
  EXPECT_TRUE(t.Hitparticle->active_self());
  EXPECT_TRUE(t.checkpointClip->is_playing());
  EXPECT_TRUE(t.Hitparticle1->active_self());
  EXPECT_FALSE(self->active_self());
}

// The same walk with another tag leaves the sound silent and the volume active.
TEST_F(TriggerVolumeTest, OnlyTheHunterSetsItOff) {
  triggerscript& t = volume("default");
  walk_in("Untagged");
  EXPECT_FALSE(t.coinAudio->is_playing());
  EXPECT_TRUE(t.object().active_self());
}

TEST_F(TriggerVolumeTest, TheBridgeFallsAFifthOfASecondLater) {
  auto& bridge = engine->create_object("Bridge");
  auto& body = bridge.add<hs::Rigidbody>();
  body.set_kinematic(true);
  body.set_use_gravity(false);
  triggerscript& t = volume("bridge_stick-triiger");
  // The volume has no Rigidbody of its own; the one it releases is on its parent, the bridge.
  t.object().transform().set_parent(&bridge.transform());
  walk_in();
  // Still held a few steps after the entry, which shows the fall is delayed; the 0.2 s that follow
  // cover the rest of the wait.
  EXPECT_TRUE(body.is_kinematic());
  step_seconds(0.2f);
  EXPECT_FALSE(body.is_kinematic());
  EXPECT_TRUE(body.use_gravity());
}

// One name again matches two rules, this time the planks and the fire openers.
TEST_F(TriggerVolumeTest, PlanksAndFireOpenersWakeWhatTheyName) {
  triggerscript& t = volume("GoUpPlank_fireopener");
  auto animated = [&](const char* name) {
    auto& o = engine->create_object(name);
    auto& a = o.add<hs::Animator>();
    // Disabled first, so the checks below can tell that the volume enabled it.
    a.set_enabled(false);
    return &a;
  };
  hs::Animator* down = animated("DownPlank");
  hs::Animator* up = animated("UpPlank");
  // The two planks cover both places an Animator may be: on the named object itself for the lower
  // one, on its parent for the upper one.
  t.downPlank = &down->object();
  t.upPlank = &engine->create_object("UpPlankStep", &up->object());
  for (int i = 0; i < 2; ++i) {
    auto& fire = engine->create_object("Fire" + std::to_string(i));
    fire.set_active(false);
    t.fireOpeners.emplace_back(&fire);
  }
  walk_in();
  EXPECT_TRUE(down->enabled());
  EXPECT_TRUE(up->enabled()) << "found on the named object's parent";
  for (auto& fire : t.fireOpeners) EXPECT_TRUE(fire->active_self());
  // Unlike the coin volume, this one stays active after it has been set off.
  EXPECT_TRUE(t.object().active_self());
}

}  // namespace
