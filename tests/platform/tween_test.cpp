/*
 * Drives the tween system through whole engine frames and checks where objects end up and how
 * often completions fire. Slider starts a move and counts its completions, while Looker restarts a
 * look-at tween on every late frame. The engine tests start tweens, advance a number of frames at
 * 60 per second and then compare the transform, so the frame counts follow from the tween times.
 * The last two tests call the easing curves directly, without an engine.
 */
#include "platform/animation/tween.h"

#include <cmath>

#include "common/engine_fixture.h"

using hs::Vec3;
using hs::testing::EngineTest;

namespace {

// A panel that slides into place and counts its completion calls.
class Slider : public hs::Component {
 public:
  int completions = 0;
  void tweenComplete() { ++completions; }
  // The completion is set here, so an on_complete passed in by the caller is overwritten. The
  // arguments come by value because they are changed and then moved on.
  hs::TweenId slide(Vec3 to, hs::TweenArgs args) {
    args.on_complete = HS_METHOD(tweenComplete);
    return hs::tween::move_to(object(), to, std::move(args));
  }
};

// Restarts a two-second look-at tween toward a point every frame, late in the frame.
class Looker : public hs::Component {
 public:
  Vec3 point;
  hs::Ease curve = hs::Ease::out_expo;
  void on_late_frame() override {
    // Each call replaces the look started on the frame before, so only the opening stretch of the
    // two-second curve is played, each time from the direction reached so far.
    hs::tween::look_to(object(), point, {.time = 2.0f, .ease = curve});
  }
};

// Returns the angle in degrees between the object's forward axis and the direction to the point.
// The point must differ from the object's position, or there is no direction to measure.
float angle_to(const hs::Transform& t, Vec3 point) {
  const Vec3 want = (point - t.position()).normalized();
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN, hence
  // the clamp.
  return std::acos(hs::clamp(hs::dot(t.forward(), want), -1.0f, 1.0f)) * hs::kRad2Deg;
}

}  // namespace

TEST_F(EngineTest, RealTimeTweenRunsAndCompletesOnceWhileTimeIsStopped) {
  auto& panel = engine->create_object("panel");
  auto& s = panel.add<Slider>();
  panel.transform().set_local_position({-1000, 0, 0});
  // With game time stopped, only a tween that ignores the time scale can still move.
  engine->time().time_scale = 0.0f;
  s.slide({0, 0, 0}, {.time = 1.0f,
                      .delay = 0.5f,
                      .ease = hs::Ease::in_out_back,
                      .local = true,
                      .ignore_time_scale = true});
  step(27);  // 0.45 s: still waiting out the delay
  EXPECT_FLOAT_EQ(panel.transform().local_position().x, -1000.0f);
  // Frame 57 is 0.95 s, which is 0.45 s into the slide after the 0.5 s delay. The back curve
  // leaves the start-to-end range near both ends, so the range check below needs a sample from the
  // middle.
  step(30);  // about halfway through the slide
  const float mid = panel.transform().local_position().x;
  EXPECT_GT(mid, -1000.0f);
  EXPECT_LT(mid, 0.0f);
  EXPECT_EQ(s.completions, 0);
  // Frame 97 is about 1.62 s, past the end at 1.5 s.
  step(40);
  EXPECT_EQ(panel.transform().local_position(), (Vec3{0, 0, 0}));
  EXPECT_EQ(s.completions, 1);
  // Another second of frames shows that a finished tween does not complete again.
  step(60);
  EXPECT_EQ(s.completions, 1);
}

TEST_F(EngineTest, GameTimeTweenStandsStillAtTimeScaleZero) {
  auto& o = engine->create_object("cam");
  auto& s = o.add<Slider>();
  s.slide({10, 0, 0}, {.time = 0.5f, .ease = hs::Ease::linear});
  engine->time().time_scale = 0.0f;
  // Two seconds of frames pass without using up any of the tween's half second.
  step(120);
  EXPECT_EQ(o.transform().position(), (Vec3{0, 0, 0}));
  engine->time().time_scale = 1.0f;
  // Half a second is 30 frames; the extra one absorbs rounding in the summed frame times.
  step(31);
  EXPECT_EQ(o.transform().position(), (Vec3{10, 0, 0}));
  EXPECT_EQ(s.completions, 1);
}

// A restarted tween covers only a small part of the remaining angle per frame. With the linear
// curve that is 1/120 of it, so a start of about 119 degrees shrinks over 600 frames to roughly
// 119 * (119/120)^600, or 0.8 degrees, just under the limit of 1. A longer tween or fewer frames
// would miss that limit.
TEST_F(EngineTest, LookAtTweenRestartedEveryFrameStillConverges) {
  for (hs::Ease curve : {hs::Ease::out_expo, hs::Ease::linear}) {
    SCOPED_TRACE(hs::ease_name(curve));
    auto& cam = engine->create_object("inspect cam");
    auto& l = cam.add<Looker>();
    l.point = {5, 2, -3};  // behind and to the side of the camera's forward
    l.curve = curve;
    const float start = angle_to(cam.transform(), l.point);
    step(600);
    EXPECT_GT(start, 90.0f);
    EXPECT_LT(angle_to(cam.transform(), l.point), 1.0f);
    engine->destroy(&cam);
    step();
  }
}

TEST_F(EngineTest, NewTweenOnTheSameValueReplacesTheRunningOne) {
  auto& o = engine->create_object("o");
  auto& s = o.add<Slider>();
  const hs::TweenId first = s.slide({10, 0, 0}, {.time = 1.0f});
  // Started beside the running move to show that only a tween of the same kind is replaced.
  hs::tween::rotate_to(o, {0, 90, 0}, {.time = 0.5f, .ease = hs::Ease::linear});
  step(10);
  const hs::TweenId second = s.slide({0, 5, 0}, {.time = 0.5f});
  // The first handle stops counting as running as soon as the second move is created, with no
  // frame in between.
  EXPECT_FALSE(hs::tween::is_running(first));
  EXPECT_TRUE(hs::tween::is_running(second));
  // The rotation ends at frame 30 and the second move at frame 40, so both are over by frame 50.
  step(40);
  EXPECT_EQ(o.transform().position(), (Vec3{0, 5, 0}));
  EXPECT_NEAR(o.transform().euler_angles().y, 90.0f, 1e-3f);  // a rotation is another kind
  EXPECT_EQ(s.completions, 1);                                // the replaced tween never completes
  EXPECT_FALSE(hs::tween::is_tweening(o));

  // Rotate and look both turn the object: going back to rest ends the look.
  const hs::TweenId look = hs::tween::look_to(o, {0, 0, -10}, {.time = 2.0f});
  step();
  hs::tween::rotate_to(o, {0, 0, 0}, {.time = 0.5f});
  // The look ends at the call itself. If it ran on, its two seconds would outlast the half-second
  // rotation and keep turning the object away from rest.
  EXPECT_FALSE(hs::tween::is_running(look));
  EXPECT_TRUE(hs::tween::is_tweening(o, hs::TweenKind::rotate));
  step(31);
  EXPECT_NEAR(hs::angle_between(o.transform().rotation(), hs::Quat::identity()), 0.0f, 1e-2f);
}

TEST_F(EngineTest, TweenDiesWithItsObjectAndPausesWhileItIsInactive) {
  auto& a = engine->create_object("a");
  auto& sa = a.add<Slider>();
  sa.slide({10, 0, 0}, {.time = 1.0f, .ease = hs::Ease::linear});
  step(30);
  // Half of the one-second move is done here. The 60 inactive frames would be enough to finish it
  // if the tween did not pause.
  a.set_active(false);
  const Vec3 held = a.transform().position();
  step(60);
  EXPECT_EQ(a.transform().position(), held);
  a.set_active(true);
  // The remaining 30 frames plus one for rounding: the tween goes on from where it was held
  // instead of starting again.
  step(31);
  EXPECT_EQ(a.transform().position(), (Vec3{10, 0, 0}));
  EXPECT_EQ(sa.completions, 1);

  auto& b = engine->create_object("b");
  auto& sb = b.add<Slider>();
  sb.slide({10, 0, 0}, {.time = 1.0f});
  step(10);
  engine->destroy(&b);
  step(100);
  // The object was destroyed 10 frames into a 60-frame move; its tween must leave the system too.
  EXPECT_EQ(engine->system<hs::TweenSystem>()->running_count(), 0);
}

// The tween moves one object while its completion belongs to a component on another. Destroying
// the second must not stop the move, only the call at its end, and the log names the method that
// was skipped.
TEST_F(EngineTest, CompletionForADestroyedComponentIsSkippedWithAWarning) {
  auto& mover = engine->create_object("mover");
  auto& owner = engine->create_object("owner");
  auto& s = owner.add<Slider>();
  hs::tween::move_to(mover, {1, 0, 0},
                     {.time = 0.2f, .on_complete = HS_METHOD_OF(s, tweenComplete)});
  engine->destroy(&owner);
  step(20);
  EXPECT_EQ(mover.transform().position(), (Vec3{1, 0, 0}));
  EXPECT_TRUE(log.contains("tween completion 'tweenComplete' skipped"));
}

TEST_F(EngineTest, LocalAndWorldMovesAndShortestTurns) {
  auto& parent = engine->create_object("parent");
  parent.transform().set_position({10, 0, 0});
  auto& child = engine->create_object("child", &parent);
  // A local target is relative to the parent: 1 under a parent at x = 10 gives a world x of 11.
  hs::tween::move_to(child, {1, 0, 0}, {.time = 0.1f, .local = true});
  step(10);
  EXPECT_EQ(child.transform().position(), (Vec3{11, 0, 0}));
  // Without the local flag the same call takes a world target, so the parent's offset must not be
  // added.
  hs::tween::move_to(child, {0, 0, 2}, {.time = 0.1f});
  step(10);
  EXPECT_NEAR(hs::distance(child.transform().position(), {0, 0, 2}), 0.0f, 1e-4f);

  // From yaw 350 to yaw 10 the short way passes 0, not 180.
  auto& turner = engine->create_object("turner");
  turner.transform().set_euler_angles({0, 350, 0});
  hs::tween::rotate_to(turner, {0, 10, 0}, {.time = 1.0f, .ease = hs::Ease::linear});
  step(30);
  const float yaw = turner.transform().euler_angles().y;
  // Halfway through the 20-degree turn the yaw is about 0, which may read as just under 360 or
  // just over 0, so both sides count. The long way round would be near 180.
  EXPECT_TRUE(yaw > 355.0f || yaw < 5.0f) << yaw;
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // The loop runs up to in_out_bounce, so a curve placed after it in the enum would not be
  // covered.
  for (int i = 0; i <= static_cast<int>(hs::Ease::in_out_bounce); ++i) {
    const auto curve = static_cast<hs::Ease>(i);
    SCOPED_TRACE(hs::ease_name(curve));
    EXPECT_EQ(hs::ease(curve, 0.0f), 0.0f);
    EXPECT_EQ(hs::ease(curve, 1.0f), 1.0f);
    // Input outside 0 to 1 is held at the ends, so a tween that runs past its time still lands
    // exactly on its target.
    EXPECT_EQ(hs::ease(curve, -0.5f), 0.0f);
    EXPECT_EQ(hs::ease(curve, 1.5f), 1.0f);
    // Names and curves must map both ways, without falling back to a default.
    EXPECT_EQ(hs::ease_from_name(hs::ease_name(curve)), curve);
  }
}

// The expected values follow from the formulas: in_out_cubic at 0.25 is 4 * 0.25^3 = 0.0625,
// out_expo at 0.1 is 1 - 2^-1 = 0.5, and in_circ at 0.6 is 1 - sqrt(1 - 0.36) = 0.2. out_bounce at
// 1/2.75 is its first touch of 1.
TEST(Ease, CurvesHaveTheirShape) {
  struct Case {
    hs::Ease curve;
    float t, want;
  } cases[] = {
      {hs::Ease::linear, 0.5f, 0.5f},
      {hs::Ease::in_quad, 0.5f, 0.25f},
      {hs::Ease::out_quad, 0.5f, 0.75f},
      {hs::Ease::in_out_cubic, 0.25f, 0.0625f},
      {hs::Ease::in_out_quint, 0.5f, 0.5f},
      {hs::Ease::out_sine, 1.0f / 3.0f, 0.5f},
      {hs::Ease::out_expo, 0.1f, 0.5f},
      {hs::Ease::in_circ, 0.6f, 0.2f},
      {hs::Ease::out_bounce, 1.0f / 2.75f, 1.0f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(hs::ease(c.curve, c.t), c.want, 1e-4f) << hs::ease_name(c.curve);
  // Back curves pull back before they go, and overshoot before they settle.
  EXPECT_LT(hs::ease(hs::Ease::in_out_back, 0.1f), 0.0f);
  EXPECT_GT(hs::ease(hs::Ease::in_out_back, 0.9f), 1.0f);
  EXPECT_GT(hs::ease(hs::Ease::out_elastic, 0.1f), 1.0f);
  // An unknown name gives the fallback passed in by the caller.
  EXPECT_EQ(hs::ease_from_name("easeSideways", hs::Ease::out_quad), hs::Ease::out_quad);
}
