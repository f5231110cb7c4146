#include "app/desktop/particle_simulator.h"

#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "platform/render/render.h"

namespace hs::testing {
namespace {

using namespace hs::desktop;

class ParticleSimulatorTest : public EngineTest {
 protected:
  ParticleEffect& effect(ParticleKind kind) {
    SceneObject& o = engine->create_object("Effect");
    o.transform().set_position({0, 10, 0});
    return o.add<ParticleEffect>(kind);
  }
  // One engine frame and the matching simulation step, as the renderer does them.
  void frame(ParticleSimulator& sim, const std::vector<ParticleEffect*>& effects,
             float budget = 1) {
    step();
    sim.update(effects, engine->time().delta, budget);
  }
};

TEST_F(ParticleSimulatorTest, ABurstEmitsItsShareFallsAndDies) {
  ParticleEffect& blood = effect(ParticleKind::blood);
  blood.duration = 0.5f;
  blood.lifetime = 1.0f;
  blood.emission_rate = 120;
  blood.play();
  ParticleSimulator sim;
  for (int i = 0; i < 30; ++i) frame(sim, {&blood});
  // Half a second at 120 per second; particles live about a second, so all still alive.
  EXPECT_NEAR(static_cast<double>(sim.particle_count(blood)), 60, 3);
  std::vector<Billboard> blended, additive;
  for (int i = 0; i < 30; ++i) frame(sim, {&blood});
  sim.collect(blended, additive);
  EXPECT_TRUE(additive.empty());
  ASSERT_FALSE(blended.empty());
  float lowest = 1e9f;
  for (const Billboard& b : blended) lowest = std::min(lowest, b.position.y);
  EXPECT_LT(lowest, 10.0f) << "blood falls";
  for (int i = 0; i < 60; ++i) frame(sim, {&blood});
  EXPECT_EQ(sim.particle_count(blood), 0u);
}

TEST_F(ParticleSimulatorTest, BulletTimeSlowsParticlesAndGoneEffectsTakeTheirs) {
  ParticleEffect& sparks = effect(ParticleKind::sparks);
  sparks.loop = true;
  sparks.emission_rate = 600;
  sparks.play();
  ParticleSimulator sim;
  engine->time().time_scale = 0.01f;
  for (int i = 0; i < 60; ++i) frame(sim, {&sparks});
  // A real second at a hundredth of the speed emits about six sparks.
  EXPECT_LE(sim.particle_count(sparks), 7u);
  engine->time().time_scale = 1;
  for (int i = 0; i < 60; ++i) frame(sim, {&sparks}, 0.01f);
  EXPECT_LE(sim.particle_count(sparks),
            static_cast<std::size_t>(ParticleSimulator::kMaxPerEffect / 100));
  std::vector<Billboard> blended, additive;
  sim.collect(blended, additive);
  EXPECT_FALSE(additive.empty()) << "sparks add light";
  frame(sim, {});
  EXPECT_EQ(sim.particle_count(), 0u);
}

}  // namespace
}  // namespace hs::testing
