// The staged look-ahead rays on a bullet: which flags each sight sets and when time slows.
#include "bulletcam/bulletRayHit.h"
#include "bulletcam_fixture.h"
#include "rifle/Gun.h"

namespace bulletcam_test {
namespace {

// Puts a look-ahead stage on an object that stays at the origin, so a target's z is its distance
// from the bullet. What the rays meet shows in the stage's own flags, in the static follow and
// camera-detach flags, and in the engine's time scale. The follow flag is the gate: a test raises
// it before stepping, as no preset does so here.
class LookAheadTest : public RangeTest {
 protected:
  LookAheadTest() { relay(); }
  template <class Stage>
  Stage& bullet() {
    hs::SceneObject& b = engine->create_object("Bullet");
    return b.add<Stage>();
  }
  float scale() { return engine->time().time_scale; }
};

TEST_F(LookAheadTest, StagesFollowWhatTheRaysMeet) {
  struct Case {
    const char* what;
    float zone_at, rock_at;  // 0: none
    bool first_seen;         // the first stage already saw a zone
    bool follow, first, running, hit, detach;
    float time_scale;
  } cases[] = {
      {"rock ahead", 0, 100, false, false, false, false, false, false, 1},
      {"zone far ahead", 100, 0, false, true, true, false, false, false, 1},
      {"zone within 30", 20, 0, false, true, true, true, false, false, 1},
      {"zone within 5", 4, 0, false, true, true, true, true, false, 0.5f},
      {"rock within 30 after a zone", 0, 20, true, false, true, false, false, true, 1},
      {"nothing ahead", 0, 0, false, true, false, false, false, false, 1},
  };
  for (const Case& c : cases) {
    // The static flags and the scene would carry over from one row to the next, so each row starts
    // on a reset run state and a new engine, with physics and the relay set up again.
    hs::reset_run_state();
    engine = std::make_unique<hs::Engine>();
    hs::physics::install(*engine);
    relay();
    if (c.zone_at > 0) zone(c.zone_at);
    if (c.rock_at > 0) rock(c.rock_at);
    auto& stage = bullet<bulletRayHit>();
    stage.firstDetecte = c.first_seen;
    follow::followChk = true;
    step(2);
    EXPECT_EQ(follow::followChk, c.follow) << c.what;
    EXPECT_EQ(stage.firstDetecte, c.first) << c.what;
    EXPECT_EQ(stage.runningDetect, c.running) << c.what;
    EXPECT_EQ(stage.hitTarget, c.hit) << c.what;
    EXPECT_EQ(Gun::camDetachChk, c.detach) << c.what;
    EXPECT_FLOAT_EQ(scale(), c.time_scale) << c.what;
  }
}

TEST_F(LookAheadTest, AZoneFourUnitsAheadHoldsHalfTimeEveryStep) {
  zone(4);
  bullet<bulletRayHit>();
  follow::followChk = true;
  step();
  for (int i = 0; i < 3; ++i) {
    // The test overwrites the scale, so a stage that slowed time only once would leave it at 0.3.
    // Three frames at 0.3 give 15 ms of game time, enough for one 10 ms physics step.
    engine->time().time_scale = 0.3f;
    step(3);  // at least one physics step
    EXPECT_NEAR(scale(), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(engine->time().fixed_delta, 0.01f);
  }
}

TEST_F(LookAheadTest, WithoutTheFollowFlagNoStageLooks) {
  rock(10);
  auto& stage = bullet<bulletRayHit>();
  follow::followChk = false;
  step(3);
  EXPECT_FALSE(stage.firstDetecte);
  EXPECT_FALSE(follow::followChk);
}

TEST_F(LookAheadTest, AlternativeStagesSlowTimeTheirOwnWay) {
  zone(30);
  auto& one = bullet<bulletRayHit1>();
  follow::followChk = true;
  step(2);
  EXPECT_TRUE(one.runningDetect);
  EXPECT_EQ(bulletRayHit1::instance.get().get(), &one);
  EXPECT_NEAR(scale(), 0.01f, 1e-3f);
  // The first stage must be gone before the second is tried, or it could still set the time scale.
  engine->destroy(&one.object());
  step();

  auto& two = bullet<bulletRayHit2>();
  engine->find("Zone")->transform().set_position({0, 0, 8});
  engine->time().time_scale = 1;
  step(3);
  EXPECT_TRUE(two.hitTarget);
  EXPECT_NEAR(scale(), 0.05f, 1e-3f);
  engine->time().time_scale = 0.3f;
  step(3);
  EXPECT_NEAR(scale(), 0.3f, 1e-3f) << "the second stage slows time once";

  // The rock's front face at 4.75 comes before the zone's at 7.75, so a ray ahead meets rock
  // first.
  rock(5);
  auto& other = bullet<bulletRayHit1>();
  (void)other;
  step(3);
  EXPECT_FALSE(follow::followChk);
}

}  // namespace
}  // namespace bulletcam_test
