// The mission's wind: calm in the first missions, steady through a mission, shown on the HUD
// as the hunter faces it, and carrying the rifle's round as far as the HUD's wind says.
#include <cmath>
#include <optional>

#include "kits/action_camera.h"
#include "rifle/MissionWind.h"
#include "rifle_scene.h"

namespace rifle_test {
namespace {

TEST(MissionWindTest, CalmFirstThenSteadyAndNeverAGale) {
  for (int mission = 0; mission < MissionWind::kFirstWindyMission; ++mission) {
    EXPECT_FLOAT_EQ(MissionWind::Of(mission).speed, 0.0f) << mission;
    EXPECT_EQ(MissionWind::Of(mission).Line({0, 0, 1}, {1, 0, 0}), "") << mission;
  }
  for (int mission = MissionWind::kFirstWindyMission; mission < 30; ++mission) {
    const MissionWind w = MissionWind::Of(mission);
    EXPECT_GE(w.speed, MissionWind::kLightest) << mission;
    EXPECT_LE(w.speed, MissionWind::kStrongest) << mission;
    EXPECT_EQ(MissionWind::Of(mission).toward, w.toward) << "the same at every try";
    EXPECT_NEAR(w.velocity().length(), w.speed, 1e-4f);
  }
}

TEST(MissionWindTest, TheLineSaysWhereTheWindComesFromAsTheHunterFacesIt) {
  MissionWind w;
  w.speed = 3.2f;
  w.toward = 90;  // the air moves toward +x
  const hs::Vec3 ahead{0, 0, 1}, right{1, 0, 0};
  EXPECT_EQ(w.Line(ahead, right), "WIND 3 M/S FROM THE LEFT");
  EXPECT_EQ(w.Line(ahead * -1.0f, right * -1.0f), "WIND 3 M/S FROM THE RIGHT");
  EXPECT_EQ(w.Line(right * -1.0f, ahead), "WIND 3 M/S FROM AHEAD");
  EXPECT_EQ(w.Line(right, ahead * -1.0f), "WIND 3 M/S FROM BEHIND");
}

// A plain board that notes where the first round struck it.
class Board : public hs::HitZone {
 public:
  std::optional<hs::Vec3> struck;
  void OnHit(const hs::RaycastHit& hit, hs::ActionBullet&) override {
    if (!struck) struck = hit.point;
  }
};

class WindShotTest : public RifleSceneTest {
 protected:
  // Fires at the middle of a board `range` metres down the view; where it struck, to the
  // right of the aim (metres).
  std::optional<float> shoot_board(float range) {
    hs::Vec3 aim;
    Board& board = place_board<Board>(range, aim);
    wait_ready();
    aim_at(aim);
    const hs::Vec3 right = main_camera().transform().right();
    fire();
    run_until([&] { return board.struck.has_value(); }, 20000);
    std::optional<float> side;
    if (board.struck) side = hs::dot(*board.struck - aim, right);
    engine->destroy(&board.object());
    step();
    return side;
  }
  void clear_the_field() {
    int n = 0;
    for (DamageManager* a : animals())
      a->transform().set_position(eye() +
                                  hs::Vec3{3000.0f + 50.0f * static_cast<float>(n++), 0, 0});
  }
};

TEST_F(WindShotTest, AWindyMissionShowsItsWindAndCarriesTheRoundAsFarAsItSays) {
  const int mission = 29;  // the strongest wind
  start_mission(mission);
  clear_the_field();
  step();
  const MissionWind wind = MissionWind::Of(mission);
  ASSERT_GT(wind.speed, 0.0f);
  hs::SceneObject* line = engine->find("WindText");
  ASSERT_NE(line, nullptr) << "the HUD shows the wind";
  const hs::Transform& view = main_camera().transform();
  EXPECT_EQ(line->get_component<hs::Text>()->text, wind.Line(view.forward(), view.right()));
  const float crosswind = hs::dot(wind.velocity(), view.right());
  ASSERT_GT(std::fabs(crosswind), 0.5f) << "the test wants a wind across this view";
  const std::optional<float> side = shoot_board(300);
  ASSERT_TRUE(side) << "the board was missed";
  const float drift = gun().Ballistic.at_range_in_crosswind(300, crosswind).drift;
  EXPECT_GT(std::fabs(drift), 0.05f);
  EXPECT_NEAR(*side, drift, 0.03f);
  // The same wind a minute later.
  step(3600);
  EXPECT_EQ(MissionWind::Of(mission).toward, wind.toward);
  EXPECT_NEAR(hs::distance(gun().Ballistic.wind, wind.velocity()), 0.0f, 1e-5f);
}

TEST_F(WindShotTest, TheFirstMissionsAreCalm) {
  start_mission(1);
  clear_the_field();
  step();
  EXPECT_EQ(engine->find("WindText"), nullptr) << "no wind line in still air";
  const std::optional<float> side = shoot_board(300);
  ASSERT_TRUE(side);
  EXPECT_NEAR(*side, 0.0f, 0.02f);
}

}  // namespace
}  // namespace rifle_test
