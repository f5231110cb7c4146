#pragma once
// A flat field of 200 × 200 m around the origin with its navigation mesh, a hunter and
// animals placed in one call each.
#include <cmath>
#include <string>

#include "animals/DamageCharacter.h"
#include "physics/physics_fixture.h"
#include "kits/animal_ai.h"
#include "platform/navigation/navigation.h"
#include "platform/core/random.h"

namespace animals_test {

class BehaviourTest : public hs::testing::PhysicsTest {
 protected:
  BehaviourTest() {
    // The same walks and rests whatever ran before.
    hs::random::seed(11);
    terrain(hs::TerrainData::from_function(65, {200, 0, 200}, [](float, float) { return 0.0f; }),
            {-100, 0, -100});
    hs::navigation::BuildSettings settings;
    settings.cell_size = 1.0f;
    settings.cell_height = 0.3f;
    EXPECT_TRUE(hs::navigation::build_for_scene(*engine, settings).ok);
  }

  // The hunter: tagged "Player", a character body and health.
  DamageCharacter& hunter(hs::Vec3 at) {
    auto& o = engine->create_object("Player");
    o.set_tag("Player");
    o.transform().set_position(at);
    o.add<hs::CharacterBody>(0.4f, 1.8f, hs::Vec3{0, 0.9f, 0});
    return o.add<DamageCharacter>();
  }

  hs::AnimalAI& animal(const std::string& name, hs::Vec3 at, int aggression,
                       const std::string& tag = "Huntable") {
    auto& o = engine->create_object(name);
    o.set_tag(tag);
    o.transform().set_position(at);
    o.add<hs::NavMeshAgent>();
    auto& ai = o.add<hs::AnimalAI>();
    ai.aggression = aggression;
    return ai;
  }

  void step_seconds(float seconds) { step(static_cast<int>(seconds / hs::testing::kStep + 0.5f)); }
  static float flat_distance(hs::Vec3 a, hs::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

}  // namespace animals_test
