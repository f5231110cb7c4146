/*
 * Steps an engine frame by frame and checks where clips, blends and state machines stand after a
 * known time. The first fixture plays clips on a rifle through Animation and reads the pose from
 * its bolt; the second drives an Animator by triggers, floats and bools and reads its state name
 * and alpha curve. Expected values rest on a default step of 1/60 s, so 15 steps are a quarter
 * second. Changes made between steps mostly show after the next one, though play, stop and
 * enabling act at once.
 */
#include "platform/animation/animation.h"

#include <memory>

#include "common/engine_fixture.h"

using hs::Vec3;
using hs::testing::EngineTest;

namespace {

// Makes a clip with no tracks or curves. Callers add what they need before handing it to a
// component; one left bare, like Reload, has a duration but moves nothing.
std::shared_ptr<hs::AnimationClip> clip(std::string name, float length, hs::WrapMode wrap) {
  auto c = std::make_shared<hs::AnimationClip>();
  c->name = std::move(name);
  c->length = length;
  c->wrap = wrap;
  return c;
}

// A rifle whose "Bolt" child slides back 0.1 along z in the bolt clip.
class AnimationTest : public EngineTest {
 protected:
  AnimationTest() {
    rifle = &engine->create_object("rifle");
    bolt = &engine->create_object("Bolt", rifle);
    anim = &rifle->add<hs::Animation>();
    auto idle = clip("Idle", 1.0f, hs::WrapMode::loop);
    // A single key holds the bolt at the origin for the whole clip, which gives cross-fades a
    // fixed pose to blend from.
    idle->track("Bolt").key(0, {0, 0, 0});
    auto bolt_clip = clip("Bolt", 0.5f, hs::WrapMode::once);
    // The slide is linear, so the bolt's z can be read as clip time: 0.25 s gives -0.05, and the
    // end at 0.5 s gives -0.1.
    bolt_clip->track("Bolt").key(0, {0, 0, 0}).key(0.5f, {0, 0, -0.1f});
    // Idle goes in first, and it is the clip the tests expect to start by default.
    anim->add_clip(idle);
    anim->add_clip(bolt_clip);
    anim->add_clip(clip("Reload", 2.0f, hs::WrapMode::once));
  }
  float bolt_z() const { return bolt->transform().local_position().z; }

  hs::SceneObject* rifle = nullptr;
  hs::SceneObject* bolt = nullptr;
  hs::Animation* anim = nullptr;
};

}  // namespace

TEST_F(AnimationTest, DefaultClipPlaysOnStartAndPlayStopsTheOthers) {
  step();
  EXPECT_EQ(anim->current(), "Idle");
  EXPECT_TRUE(anim->is_playing("Idle"));
  ASSERT_TRUE(anim->play("Reload"));
  EXPECT_FALSE(anim->is_playing("Idle"));
  // Being stopped by play() also rewinds a clip, so Idle is back at zero rather than held where it
  // was.
  EXPECT_EQ(anim->state("Idle")->time(), 0.0f);
  EXPECT_EQ(anim->current(), "Reload");
  // An unknown name returns false and logs, and leaves the clip that is playing untouched.
  EXPECT_FALSE(anim->play("Fire"));
  EXPECT_TRUE(log.contains("cannot play animation 'Fire' on 'rifle'"));
  EXPECT_TRUE(anim->is_playing("Reload"));
}

TEST_F(AnimationTest, CrossFadeReportsTheNewClipsTimeAndBlendsThePose) {
  step(10);
  ASSERT_TRUE(anim->set_clip("Bolt"));
  ASSERT_TRUE(anim->cross_fade("Bolt", 0.5f));
  EXPECT_EQ(anim->current(), "Bolt");
  step(15);  // a quarter second into a half-second clip, halfway through the fade
  EXPECT_NEAR(anim->state("Bolt")->normalized_time(), 0.5f, 1e-4f);
  EXPECT_TRUE(anim->is_playing("Idle"));  // still fading out
  // Idle holds the bolt at 0, Bolt has it at -0.05: the blend sits between.
  EXPECT_LT(bolt_z(), -0.01f);
  EXPECT_GT(bolt_z(), -0.05f);
  // That makes 31 frames, one past the half second that both the fade and the clip last, so
  // rounding cannot leave either unfinished. The ended clip still reports 1.0 and keeps its final
  // pose.
  step(16);
  EXPECT_FALSE(anim->is_playing("Idle"));
  EXPECT_FLOAT_EQ(anim->state("Bolt")->normalized_time(), 1.0f);
  EXPECT_NEAR(bolt_z(), -0.1f, 1e-5f);
}

// A bolt cycle cross-fades to the clip, then plays the current clip every frame and acts on
// thresholds of its normalised time: the clip must run on and pass every threshold.
TEST_F(AnimationTest, PlayingTheCurrentClipEveryFrameLetsItRunOn) {
  step();
  anim->set_clip("Bolt");
  anim->cross_fade("Bolt", 0.5f);
  float last = 0.0f;
  bool passed_eject = false, passed_end = false;
  // Each frame adds 1/30 of the clip, so 0.9 is passed after about 28 frames. The cap of 40 ends
  // the loop if play() keeps restarting the clip, in which case time would hang near 1/30 and the
  // check for growth would fail.
  for (int i = 0; i < 40 && !passed_end; ++i) {
    anim->play();
    step();
    const float t = anim->state("Bolt")->normalized_time();
    EXPECT_GT(t, last);
    last = t;
    passed_eject |= t > 0.35f;
    passed_end |= t > 0.9f;
  }
  EXPECT_TRUE(passed_eject);
  EXPECT_TRUE(passed_end);
  // The loop ends a little before the half-second fade would, so it is play() that has stopped
  // Idle here.
  EXPECT_FALSE(anim->is_playing("Idle"));
}

TEST_F(AnimationTest, SpeedScalesProgress) {
  anim->state("Reload")->speed = 0.5f;
  anim->play("Reload");
  // One second at half speed is 0.5 s of a two-second clip, hence 0.25.
  step(60);
  EXPECT_NEAR(anim->state("Reload")->normalized_time(), 0.25f, 1e-4f);
}

TEST_F(AnimationTest, WrapModesDecideWhatHappensAtTheEnd) {
  struct Case {
    hs::WrapMode wrap;
    bool playing;
    float normalized, z;
  } cases[] = {
      {hs::WrapMode::once, false, 1.0f, -0.1f},
      {hs::WrapMode::loop, true, 1.5f, -0.05f},
      {hs::WrapMode::clamp, true, 1.0f, -0.1f},
  };
  // Normalised time is not wrapped for a looping clip: 0.75 / 0.5 gives 1.5, while the pose is
  // taken at 0.25 s into the second round, so z is -0.05. Once and clamp both hold the end pose,
  // but clamp still counts as playing.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.wrap));
    anim->state("Bolt")->wrap = c.wrap;
    // Playing a clip that is already running lets it run on, so without this stop the next case
    // would not begin at zero.
    anim->stop();
    anim->play("Bolt");
    step(45);  // 0.75 s into a 0.5 s clip
    EXPECT_EQ(anim->is_playing("Bolt"), c.playing);
    EXPECT_NEAR(anim->state("Bolt")->normalized_time(), c.normalized, 1e-4f);
    EXPECT_NEAR(bolt_z(), c.z, 1e-4f);
  }
  // A finished clip played again starts from the beginning.
  anim->state("Bolt")->wrap = hs::WrapMode::once;
  anim->play("Bolt");
  step(45);
  // One frame after a restart the clip stands at about 0.033; carrying on from the end would keep
  // it at 1.0.
  anim->play("Bolt");
  step();
  EXPECT_LT(anim->state("Bolt")->normalized_time(), 0.1f);
}

TEST_F(AnimationTest, TimeScaleZeroFreezesThePose) {
  anim->play("Bolt");
  step(15);
  const float z = bolt_z();
  engine->time().time_scale = 0.0f;
  step(60);
  EXPECT_FLOAT_EQ(bolt_z(), z);
  EXPECT_NEAR(anim->state("Bolt")->normalized_time(), 0.5f, 1e-4f);
  anim->state("Bolt")->set_normalized_time(1.0f);  // placing the pose by hand still works
  // sample() writes the pose immediately, without waiting for a frame.
  anim->sample();
  EXPECT_NEAR(bolt_z(), -0.1f, 1e-5f);
  // Back to the midpoint, which leaves 0.25 s, or 15 frames, until the clip ends.
  anim->state("Bolt")->set_normalized_time(0.5f);
  engine->time().time_scale = 1.0f;
  step(15);
  EXPECT_FALSE(anim->is_playing("Bolt"));
}

TEST_F(AnimationTest, QueuedClipStartsWhenThePlayingOneEnds) {
  anim->play("Bolt");
  ASSERT_TRUE(anim->queue("Reload"));
  // Bolt lasts 30 frames: at 20 the queued clip must still wait, and at 35 it must have taken
  // over.
  step(20);
  EXPECT_FALSE(anim->is_playing("Reload"));
  step(15);
  EXPECT_TRUE(anim->is_playing("Reload"));
  EXPECT_EQ(anim->current(), "Reload");
}

TEST_F(AnimationTest, DisabledOrInactiveAnimationDoesNotAdvance) {
  step();
  anim->play("Reload");
  anim->set_enabled(false);
  step(30);
  EXPECT_EQ(anim->state("Reload")->time(), 0.0f);
  anim->set_enabled(true);  // enabling plays the default clip again
  EXPECT_EQ(anim->current(), "Idle");
  // Enabling has replaced Reload with Idle, so it is played again before the same check is made on
  // an inactive object.
  anim->play("Reload");
  rifle->set_active(false);
  step(30);
  EXPECT_EQ(anim->state("Reload")->time(), 0.0f);
}

TEST(AnimationClip, TracksInterpolateLinearlyAndHoldTheirEnds) {
  hs::PartTrack t;
  t.key(0, {0, 0, 0}, hs::Quat::euler(0, 0, 0)).key(1, {2, 0, 0}, hs::Quat::euler(0, 90, 0));
  // A quarter of the way from 0 to 2 is 0.5. Times before the first key or after the last return
  // that key's value.
  EXPECT_EQ(t.sample(0.25f).position, (Vec3{0.5f, 0, 0}));
  EXPECT_NEAR(t.sample(0.5f).rotation.euler_angles().y, 45.0f, 1e-3f);
  EXPECT_EQ(t.sample(-1).position, (Vec3{0, 0, 0}));
  EXPECT_EQ(t.sample(5).position, (Vec3{2, 0, 0}));
  hs::FloatCurve c;
  c.key(0, 1).key(2, 0);
  EXPECT_FLOAT_EQ(c.sample(0.5f), 0.75f);
}

// Animator --------------------------------------------------------------------------------

namespace {
// A splash image whose animator fades it by triggers.
class AnimatorTest : public EngineTest {
 protected:
  // The "still" state is added first and is the one entered by default. Both fades are once clips,
  // so their last alpha stays after they end.
  AnimatorTest() {
    image = &engine->create_object("startimage");
    animator = &image->add<hs::Animator>();
    auto still = clip("still", 1.0f, hs::WrapMode::loop);
    still->curve("alpha").key(0, 1);
    auto fadeout = clip("fadeout", 1.0f, hs::WrapMode::once);
    fadeout->curve("alpha").key(0, 1).key(1, 0);
    auto fadein = clip("fadein", 1.0f, hs::WrapMode::once);
    fadein->curve("alpha").key(0, 0).key(1, 1);
    animator->add_state("still", still);
    animator->add_state("fadeout", fadeout);
    animator->add_state("fadein", fadein);
    animator->add_trigger_state("fadeout", "fadeout");
    animator->add_trigger_state("fadein", "fadein");
  }
  hs::SceneObject* image = nullptr;
  hs::Animator* animator = nullptr;
};
}  // namespace

TEST_F(AnimatorTest, TriggerPlaysItsStateAndIsConsumed) {
  step();
  EXPECT_EQ(animator->state_name(), "still");
  animator->set_trigger("fadeout");
  step();
  EXPECT_EQ(animator->state_name(), "fadeout");
  EXPECT_FALSE(animator->is_trigger_set("fadeout"));
  step(60);
  EXPECT_FLOAT_EQ(animator->curve("alpha", -1), 0.0f);  // the last value stays
  step(30);
  EXPECT_FLOAT_EQ(animator->curve("alpha", -1), 0.0f);
  animator->set_trigger("fadein");
  // The first of these frames also takes the trigger, so progress may be a frame off; the
  // tolerance of 0.02 is slightly more than 1/60.
  step(30);
  EXPECT_NEAR(animator->curve("alpha"), 0.5f, 0.02f);
}

TEST_F(AnimatorTest, TriggersWithoutATransitionWaitUntilResetOrConsumed) {
  animator->set_trigger("Hit");
  step(5);
  EXPECT_TRUE(animator->is_trigger_set("Hit"));
  // consume_trigger() reports whether the trigger was set and clears it, so a second call returns
  // false.
  EXPECT_TRUE(animator->consume_trigger("Hit"));
  EXPECT_FALSE(animator->consume_trigger("Hit"));
  animator->set_trigger("Attack");
  animator->reset_trigger("Attack");
  EXPECT_FALSE(animator->is_trigger_set("Attack"));
}

TEST_F(AnimatorTest, DisabledAnimatorWaitsAndEnablingStartsTheDefaultState) {
  animator->set_enabled(false);
  // A trigger set while the animator is disabled is kept, although no state has been entered yet.
  animator->set_trigger("fadeout");
  step(30);
  EXPECT_EQ(animator->state_name(), "");
  animator->set_enabled(true);
  step();
  // The default state is entered first; the waiting trigger then takes it on.
  EXPECT_EQ(animator->state_name(), "fadeout");
  step(29);
  EXPECT_NEAR(animator->normalized_time(), 0.5f, 0.02f);
}

TEST_F(AnimatorTest, FloatAndBoolConditionsChooseStates) {
  animator->add_state("run", clip("run", 1.0f, hs::WrapMode::loop));
  animator->add_transition("still", "run", {{hs::AnimatorCondition::greater, "speed", 0.1f}}, 0.2f);
  // Both conditions must hold before the state changes: with speed at 0 but "dead" true, it stays
  // in "run".
  animator->add_transition(
      "run", "still",
      {{hs::AnimatorCondition::less, "speed", 0.1f}, {hs::AnimatorCondition::is_false, "dead", 0}});
  step();
  animator->set_float("speed", 0.8f);
  step();
  EXPECT_EQ(animator->state_name(), "run");
  EXPECT_FLOAT_EQ(animator->get_float("speed"), 0.8f);
  animator->set_bool("dead", true);
  animator->set_float("speed", 0.0f);
  step();
  EXPECT_EQ(animator->state_name(), "run");
  animator->set_bool("dead", false);
  step();
  EXPECT_EQ(animator->state_name(), "still");
}
