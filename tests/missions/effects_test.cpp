// The effects pool.
#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "missions/EffectsManager.h"

namespace {

// Wires a two-effect pool by hand, lets it start, then plays effects by index and checks their
// position, state and sound.
class EffectsTest : public hs::testing::EngineTest {};

TEST_F(EffectsTest, PlaysTheEffectWhereAskedWithItsSound) {
  auto& holder = engine->create_object("Effects");
  // The holder stays inactive until both lists are filled, so the manager does not start with
  // empty ones.
  holder.set_active(false);
  auto& source = holder.add<hs::AudioSource>();
  auto& manager = holder.add<EffectsManager>();
  auto& dust =
      engine->create_object("Dust", &holder).add<hs::ParticleEffect>(hs::ParticleKind::dust);
  auto& blood =
      engine->create_object("Blood", &holder).add<hs::ParticleEffect>(hs::ParticleKind::blood);
  // Set so that the effect would play by itself, which makes the stopped state checked below the
  // manager's doing.
  blood.play_on_awake = true;
  manager.effects = {&dust, &blood};
  // Clips pair with effects by index; dust has none and must still play.
  manager.effectClips = {nullptr, hs::audio::builtin("impact")};
  holder.set_active(true);
  step();
  EXPECT_FALSE(blood.is_playing());  // every effect is stopped at start
  EXPECT_EQ(EffectsManager::instance.get().get(), &manager);

  manager.PlayEffect(1, {3, 4, 5});
  EXPECT_TRUE(blood.is_playing());
  EXPECT_EQ(blood.position(), (hs::Vec3{3, 4, 5}));
  EXPECT_TRUE(source.is_playing());
  manager.PlayEffect(0, {1, 1, 1});
  EXPECT_TRUE(dust.is_playing());
  manager.PlayEffect(7, {});  // no such effect: nothing happens
}

}  // namespace
