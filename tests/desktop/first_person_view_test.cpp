// The hunter's own rifle and arms as a player sees them, drawn off screen by real runs: the
// world (grass at the hunter's feet, the stand, the trees) never cuts into them, and the
// hunter's body as others see it stays out of his own eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/desktop/offscreen_game.h"
#include "desktop/offscreen_fixture.h"
#include "kits/fps_controller.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "scenes/gameplay/gameplay_player.h"
#include "scenes/scenes.h"

namespace hs::testing {
namespace {

// Where the rifle and the arms lie on a 1280 x 720 screen, clear of every HUD read-out.
constexpr int kRifleLeft = 600, kRifleRight = 1090, kRifleTop = 400, kRifleBottom = 720;
const Color kKey{1, 0, 1};  // a colour nothing in the hunt has

const std::uint8_t* pixel_at(const Picture& p, int x, int y) {
  return &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
}

bool is_key(const std::uint8_t* px) {
  return px[0] > 240 && px[1] < 15 && px[2] > 240;
}

bool differs(const std::uint8_t* a, const std::uint8_t* b) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c])) > 24) return true;
  return false;
}

class FirstPersonViewTest : public OffscreenGameTest {
 protected:
  // The hunt in `environment`, then held still so that two frames show the rifle in the
  // very same pose.
  void held_hunt(int environment) {
    hunt(environment);
    if (HasFatalFailure()) return;
    game_->engine().time().time_scale = 0.0f;
  }
  FPSController& motor() { return *game_->engine().find("Player")->get_component<FPSController>(); }
  Camera& eye() { return *main_camera(); }
};

// The rifle's pixels with the world drawn behind them are the rifle's pixels over nothing:
// wherever the hunter looks, down at the grass by the stand or along the rail, nothing of
// the world is drawn over the rifle or the arms holding it.
TEST_F(FirstPersonViewTest, NothingOfTheWorldIsDrawnOverTheRifle) {
  struct Look {
    float pitch, turn;  // degrees down, degrees from the stand's heading
  };
  const Look looks[] = {{0, 0}, {20, -40}, {35, 90}, {10, 180}};
  const char* names[] = {"snow", "forest", "desert"};
  for (int environment : {0, 1, 2}) {
    ASSERT_NO_FATAL_FAILURE(held_hunt(environment));
    const float heading = motor().yaw();
    const std::uint32_t world_layers = eye().culling_mask;
    for (const Look& look : looks) {
      const std::string what = std::string(names[environment]) + "-down" +
                               std::to_string(static_cast<int>(look.pitch)) + "-turn" +
                               std::to_string(static_cast<int>(look.turn));
      motor().set_look(look.pitch, heading + look.turn);
      eye().culling_mask = world_layers;
      eye().clear_flags = CameraClear::skybox;
      game_->frame();
      const Picture with_world = game_->picture();
      eye().culling_mask = 0;
      eye().clear_flags = CameraClear::solid_color;
      eye().background = kKey;
      game_->frame();
      const Picture rifle_alone = game_->picture();
      keep(with_world, "first-person-" + what);
      int rifle = 0, covered = 0;
      for (int y = kRifleTop; y < kRifleBottom; ++y) {
        for (int x = kRifleLeft; x < kRifleRight; ++x) {
          const std::uint8_t* alone = pixel_at(rifle_alone, x, y);
          if (is_key(alone)) continue;
          ++rifle;
          if (differs(alone, pixel_at(with_world, x, y))) ++covered;
        }
      }
      EXPECT_GT(rifle, 20000) << what << ": the rifle and the arms are in view";
      EXPECT_EQ(covered, 0) << what << ": rifle pixels the world drew over";
    }
    eye().culling_mask = world_layers;
    eye().clear_flags = CameraClear::skybox;
  }
}

// The characters and the slung rifles are for the other cameras (the bullet's flight
// starts at the hunter); the hunter's own eye, looking down over the rail, sees the stand
// and the ground, not a box of arms or a second barrel.
TEST_F(FirstPersonViewTest, TheHuntersEyeLeavesOutHisBodyAsOthersSeeIt) {
  ASSERT_NO_FATAL_FAILURE(held_hunt(1));
  const std::uint32_t body = physics::layer_bit(scenes::gameplay::kHunterBodyLayer);
  EXPECT_EQ(eye().culling_mask & body, 0u);
  const Camera* follow = game_->engine().find("FollowCamera")->get_component<Camera>();
  EXPECT_NE(follow->culling_mask & body, 0u) << "the bullet's camera still sees the hunter";
  int body_parts = 0;
  for (const auto& o : game_->engine().objects()) {
    const SceneObject* top = o.get();
    while (top->parent_object() && top->name() != "players" && top->name() != "players1" &&
           top->name() != "DummyGuns")
      top = top->parent_object();
    if (top == o.get() || !top->parent_object()) continue;
    if (!o->get_component<MeshRenderer>() && !o->get_component<SkinnedMeshRenderer>()) continue;
    ++body_parts;
    EXPECT_EQ(o->layer(), scenes::gameplay::kHunterBodyLayer) << o->name();
  }
  EXPECT_GT(body_parts, 0);
}

}  // namespace
}  // namespace hs::testing
