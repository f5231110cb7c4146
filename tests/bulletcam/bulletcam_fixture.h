#pragma once
// A small open range for the bullet-time pieces: hit zones and rocks placed along +z, the
// slow-motion manager and the scene relay with its follow preset.
#include <gtest/gtest.h>

#include "bulletcam/bulletDetector.h"
#include "bulletcam/follow.h"
#include "common/engine_fixture.h"
#include "missions/TimeManager_Tarn.h"
#include "kits/action_camera.h"
#include "platform/physics/physics.h"
#include "rifle/HitZones.h"

namespace bulletcam_test {

class RangeTest : public hs::testing::EngineTest {
 protected:
  RangeTest() { hs::physics::install(*engine); }

  // A hit zone (a plain one, with no damage) at `z` metres ahead.
  hs::SceneObject& zone(float z, const char* tag = "Untagged") {
    hs::SceneObject& o = engine->create_object("Zone");
    o.set_tag(tag);
    o.transform().set_position({0, 0, z});
    o.add<hs::BoxCollider>(hs::Vec3{2, 2, 0.5f});
    o.add<Hit_Normal>();
    return o;
  }
  hs::SceneObject& rock(float z) {
    hs::SceneObject& o = engine->create_object("Rock");
    o.transform().set_position({0, 0, z});
    o.add<hs::BoxCollider>(hs::Vec3{2, 2, 0.5f});
    return o;
  }
  // The slow-motion manager and the relay, as every hunting scene has them.
  void relay() {
    auto& tm = engine->create_object("TimeManager_Tarn").add<TimeManager_Tarn>();
    hs::SceneObject& o = engine->create_object("bulletDetector");
    auto& preset = o.add<follow>();
    auto& d = o.add<bulletDetector>();
    d.ActionPresets = hs::Ref<hs::CameraPreset>(&preset);
    d.time = tm;
    step();
  }
};

}  // namespace bulletcam_test
