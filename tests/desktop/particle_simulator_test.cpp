#include "app/desktop/particle_simulator.h"

#include <gtest/gtest.h>

#include <cmath>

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
  ParticleEffect& playing(ParticleKind kind, float rate) {
    ParticleEffect& e = effect(kind);
    e.loop = true;
    e.emission_rate = rate;
    e.play();
    return e;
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

// Snow placed far off still falls round the camera's eye, and stays in the box round it
// when the camera moves on (the bullet cam flies hundreds of metres).
TEST_F(ParticleSimulatorTest, WeatherFallsRoundTheEyeAndFollowsIt) {
  ParticleEffect& snow = playing(ParticleKind::snow, 300);
  snow.area = {40, 10, 40};
  snow.lifetime = 8;
  ParticleSimulator sim;
  const Vec3 eyes[] = {{500, 30, -600}, {530, 30, -560}};
  for (const Vec3& eye : eyes) {
    sim.set_weather_centre(eye);
    for (int i = 0; i < 60; ++i) frame(sim, {&snow});
    std::vector<Billboard> blended, additive;
    sim.collect(blended, additive);
    ASSERT_GT(blended.size(), 200u);
    for (const Billboard& b : blended) {
      ASSERT_LE(std::fabs(b.position.x - eye.x), 20.5f) << b.position.x;
      ASSERT_LE(std::fabs(b.position.z - eye.z), 20.5f) << b.position.z;
      ASSERT_LT(std::fabs(b.position.y - eye.y), 15.0f) << b.position.y;
    }
  }
}

// Rain falls as upright streaks, snow as flakes.
TEST_F(ParticleSimulatorTest, RainIsDrawnAsStreaks) {
  ParticleEffect& rain = playing(ParticleKind::rain, 600);
  ParticleSimulator sim;
  for (int i = 0; i < 10; ++i) frame(sim, {&rain});
  std::vector<Billboard> blended, additive;
  sim.collect(blended, additive);
  ASSERT_FALSE(blended.empty());
  for (const Billboard& b : blended) EXPECT_GT(b.stretch, 5.0f);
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
