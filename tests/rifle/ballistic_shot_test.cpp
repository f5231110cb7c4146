// Rounds fired through the rifle fall and slow: a far mark is struck lower and later than a
// near one, as the rifle's own drop table says.
#include <array>
#include <cmath>
#include <optional>

#include "kits/action_camera.h"
#include "rifle/HoldoverMarks.h"
#include "rifle_scene.h"

namespace rifle_test {
namespace {

// A plain board that notes where and when the first round struck it.
class Board : public hs::HitZone {
 public:
  std::optional<hs::Vec3> struck;
  double when = 0;
  void OnHit(const hs::RaycastHit& hit, hs::ActionBullet&) override {
    if (struck) return;
    struck = hit.point;
    when = hs::time().time;
  }
};

class BallisticShotTest : public RifleSceneTest {
 protected:
  struct Shot {
    float drop = 0;    // metres below the aim point
    float flight = 0;  // seconds from the launch to the impact
    float side = 0;    // metres off to the side of the aim point
  };
  // Fires rifle 0 at the middle of a board `range` metres down the view.
  Shot shoot_board(float range) {
    hs::Vec3 aim;
    Board& board = place_board<Board>(range, aim);
    wait_ready();
    aim_at(aim);  // after the last shot's kick has settled
    hs::input().push_key(hs::Key::left_ctrl, true);
    step();
    hs::input().push_key(hs::Key::left_ctrl, false);
    hs::Ref<hs::SceneObject> bullet(gun().live_bullet());
    EXPECT_TRUE(bullet);
    saw_bullet_time_ = saw_bullet_time_ || !main_camera().enabled();
    double launched = -1;
    run_until(
        [&] {
          if (launched < 0 && bullet)
            if (auto* f = bullet->get_component<hs::ActionBullet>(); f && f->launched())
              launched = hs::time().time;
          return board.struck.has_value();
        },
        20000);
    EXPECT_TRUE(board.struck) << "the board at " << range << " m was missed";
    Shot s;
    if (board.struck)
      s = {aim.y - board.struck->y, static_cast<float>(board.when - launched),
           std::fabs(hs::dot(*board.struck - aim, motor().transform().right()))};
    engine->destroy(&board.object());
    step();
    return s;
  }
  bool saw_bullet_time_ = false;
};

TEST_F(BallisticShotTest, AFarShotDropsAndFliesLongerAsTheRiflesTableSays) {
  start_mission(1);  // two kills to go: no bullet time
  int n = 0;
  for (DamageManager* a : animals())
    a->transform().set_position(eye() + hs::Vec3{3000.0f + 50.0f * static_cast<float>(n++), 0, 0});
  const hs::Ballistics& b = gun().Ballistic;
  ASSERT_GT(b.gravity, 0.0f) << "rifle 0 fires a round that falls";
  const Shot near = shoot_board(100), mid = shoot_board(200), far = shoot_board(300);
  EXPECT_NEAR(near.drop, 0.0f, 0.03f) << "zeroed at 100 m";
  EXPECT_NEAR(mid.drop, b.at_range(200).drop, 0.03f);
  EXPECT_NEAR(far.drop, b.at_range(300).drop, 0.03f);
  EXPECT_GT(far.drop, 0.2f) << "tens of centimetres at 300 m";
  EXPECT_LT(far.drop, 1.0f);
  EXPECT_GT(mid.flight, near.flight);
  EXPECT_GT(far.flight, 2.5f * near.flight);
  EXPECT_NEAR(far.flight, b.at_range(300).time, 0.04f);
  for (const Shot& s : {near, mid, far}) EXPECT_LT(s.side, 0.02f);
}

// The last shot of a mission goes through bullet time, where the round spins a while before
// it flies: it still falls onto the same spot below the aim.
TEST_F(BallisticShotTest, ABulletTimeShotFallsAsAPlainOne) {
  start_mission(0);
  int n = 0;
  for (DamageManager* a : animals())
    a->transform().set_position(eye() + hs::Vec3{3000.0f + 50.0f * static_cast<float>(n++), 0, 0});
  const Shot far = shoot_board(300);
  EXPECT_TRUE(saw_bullet_time_);
  EXPECT_NEAR(far.drop, gun().Ballistic.at_range(300).drop, 0.03f);
  EXPECT_LT(far.side, 0.02f);
}

}  // namespace
}  // namespace rifle_test

namespace rifle_test {
namespace {

// The scope's marks sit as far below its centre as the rifle's round falls at each range,
// for the zoom of the moment: a mark held on an animal at its range is where the round goes.
TEST_F(RifleSceneTest, HoldoverMarksSitAtTheRiflesDropForTheZoom) {
  start_mission(1);
  gun().mainSlider->set_value(1);  // the marks are in the scope's picture
  step();
  HoldoverMarks* marks = engine->find_component<HoldoverMarks>();
  ASSERT_NE(marks, nullptr);
  ASSERT_EQ(marks->marks.size(), HoldoverMarks::kRanges.size());
  for (int level : {0, 1}) {
    gun().mainSlider->set_value(static_cast<float>(level + 1));
    step(60);  // the scope has eased to its level
    const float fov = main_camera().field_of_view;
    const float height = marks->object().get_component_in_parent<hs::Canvas>()->size().y;
    float last = 1;
    for (size_t i = 0; i < HoldoverMarks::kRanges.size(); ++i) {
      const float range = HoldoverMarks::kRanges[i];
      const float angle = gun().Ballistic.at_range(range).drop / range;
      const float y = marks->marks[i]->anchored_position.y;
      EXPECT_NEAR(y, -HoldoverMarks::MarkOffset(angle, fov, height), 0.05f) << range << " m";
      EXPECT_LT(y, last) << "each range further below";
      last = y;
    }
    // The 100 m mark is the zero: the centre itself.
    EXPECT_NEAR(marks->marks[0]->anchored_position.y, 0.0f, 0.2f);
  }
  // 300 m at the strongest zoom of rifle 0 is well clear of the centre.
  EXPECT_LT(marks->marks[2]->anchored_position.y, -4.0f);
  // The zero's mark would lie on the centre's line: it is left out, and with it its label.
  EXPECT_FALSE(marks->marks[0]->object().active_self());
}

// Marks a few pixels apart would heap into one blot over the animal, their labels into one
// smudge: only marks with room to be told apart show, and labels only where they fit.
TEST(HoldoverLayoutTest, MarksAndLabelsShowOnlyWhereTheyCanBeToldApart) {
  using Shown = HoldoverMarks::Shown;
  struct Case {
    std::array<float, 4> offsets;
    std::array<bool, 4> marks, labels;
  };
  const Case cases[] = {
      // A wide view: the whole drop out to 400 m is under two pixels.
      {{0, 0.3f, 1.0f, 1.8f}, {false, false, false, false}, {false, false, false, false}},
      // Rifle 0's strongest zoom: 300 m just clear of the centre, 400 m too close to it.
      {{0, 2.2f, 5.1f, 8.0f}, {false, false, true, false}, {false, false, false, false}},
      // A strong scope: every far mark shows, the labels where they have room.
      {{0, 9.6f, 20.6f, 33.0f}, {false, true, true, true}, {false, true, false, true}},
      {{0, 20, 40, 60}, {false, true, true, true}, {false, true, true, true}},
  };
  for (const Case& c : cases) {
    const std::array<Shown, 4> shown = HoldoverMarks::Layout(c.offsets);
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].mark, c.marks[i]) << "mark " << i << " at " << c.offsets[i];
      EXPECT_EQ(shown[i].label, c.labels[i]) << "label " << i << " at " << c.offsets[i];
    }
  }
}

}  // namespace
}  // namespace rifle_test
