#pragma once
// The gameplay scene with the hunt started, the rifle in hand and helpers that aim the
// player's view at a point and pull the trigger through the engine's input.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "animals/DamageManager.h"
#include "app/common/game_setup.h"
#include "bulletcam/follow.h"
#include "common/engine_fixture.h"
#include "core/GlobalScripts.h"
#include "kits/animal_ai.h"
#include "kits/fps_controller.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "platform/animation/animation.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "rifle/Gun.h"
#include "rifle/GunHanddle.h"
#include "scenes/scenes.h"
#include "support/temp_dir.h"

namespace rifle_test {

class RifleSceneTest : public hs::testing::EngineTest {
 protected:
  RifleSceneTest() {
    hs::random::seed(20261223);  // the animals' walks and rests are the same on every run
    hs::app::install_facilities(*engine, hs::app::Options{});
    engine->set_build_list(scenes::build_list());
  }

  // Loads mission L, confirms the briefing and lets the rifle come up.
  void start_mission(int L = 0) {
    GlobalScripts::CurrLevelIndex = L;
    engine->load_scene_now(scenes::kGameplayName);
    step();
    hud().OnObjectiveOk();
    step(30);  // past the first fire-rate interval of game time
  }
  GamePlay_UI_Handler_Tarn& hud() { return *GamePlay_UI_Handler_Tarn::instance.get().get(); }
  Gun& gun() { return *Gun::instance.get().get(); }
  hs::FPSController& motor() { return *engine->find_component<hs::FPSController>(); }
  hs::Camera& main_camera() { return *gun().NormalCamera.get(); }
  hs::Vec3 eye() { return main_camera().transform().position(); }

  std::vector<DamageManager*> animals() { return engine->find_components<DamageManager>(); }
  // The first animal stands `distance` metres ahead of the player; the others are sent far
  // off to the side, so nothing else is in the line of fire.
  DamageManager& place_target(float distance) {
    std::vector<DamageManager*> all = animals();
    hs::Vec3 ahead = eye() + motor().transform().forward() * distance;
    for (size_t i = 1; i < all.size(); ++i)
      all[i]->transform().set_position(ahead + hs::Vec3{3000.0f + 50.0f * i, 0, 0});
    DamageManager& target = *all.front();
    target.transform().set_position({ahead.x, eye().y - 1.0f, ahead.z});
    target.transform().set_rotation(hs::Quat::euler(0, 90, 0));
    // A still target: its behaviour would walk it, or run it, off the aim.
    if (auto* ai = target.get_component<hs::AnimalAI>()) ai->set_enabled(false);
    if (auto* agent = target.get_component<hs::NavMeshAgent>()) agent->set_enabled(false);
    if (auto* anim = target.get_component<hs::Animation>()) anim->set_enabled(false);
    return target;
  }
  hs::Vec3 part_position(DamageManager& animal, const char* part) {
    hs::SceneObject* found = nullptr;
    animal.object().walk_mut([&](hs::SceneObject& o) {
      // The head's zone is the collider tagged "Head" on the head bone.
      const bool named =
          std::string_view(part) == "Head" ? o.compare_tag("Head") : o.name() == part;
      if (!found && named && o.get_component<hs::Collider>()) found = &o;
    });
    return found->transform().position();
  }
  // Turns the player's view toward a world point and lets the aim ray see it.
  void aim_at(hs::Vec3 point) {
    hs::Vec3 d = (point - eye()).normalized();
    float yaw = std::atan2(d.x, d.z) * hs::kRad2Deg;
    float pitch = -std::asin(d.y) * hs::kRad2Deg;
    motor().set_look(pitch, yaw);
    step(2);
  }
  // Holds "Fire1" for one frame (the left control key, so no pointer is involved).
  void fire() {
    hs::input().push_key(hs::Key::left_ctrl, true);
    step();
    hs::input().push_key(hs::Key::left_ctrl, false);
    step();
  }
  bool run_until(const std::function<bool()>& pred, int frames = 6000) {
    return engine->run_until(pred, frames, hs::testing::kStep);
  }
  // Runs until the rifle can fire again.
  void wait_ready() {
    run_until([this] { return gun().gun_state() == Ready && gun().AmmoIn > 0; });
    step(20);
  }
  // A 6 m board `range` metres down the view, facing the hunter, with the hit zone `Zone`
  // that notes where rounds strike it; `aim` is set to its middle.
  template <class Zone>
  Zone& place_board(float range, hs::Vec3& aim) {
    aim = eye() + motor().transform().forward() * range;
    hs::SceneObject& o = engine->create_object("Board");
    o.transform().set_position(aim);
    o.transform().set_rotation(hs::Quat::look_rotation(motor().transform().forward()));
    o.add<hs::BoxCollider>(hs::Vec3{6, 6, 0.2f});
    return o.add<Zone>();
  }

  hs_test::FreshDataDir data;
};

}  // namespace rifle_test
