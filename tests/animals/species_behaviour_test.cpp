// Every species as the scene builds it: its behaviour, its walking clips, and for the
// dangerous ones the hostile version they turn into.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "animals/ChangeAi.h"
#include "animals/Change_Health_Bar.h"
#include "animals/DamageManager.h"
#include "animals/damageGiver.h"
#include "common/engine_fixture.h"
#include "kits/animal_ai.h"
#include "platform/animation/animation.h"
#include "platform/physics/physics.h"
#include "scenes/gameplay/animal_behaviour.h"

namespace {

using namespace scenes::gameplay;

// Written out here and not taken from the game, so adding or dropping a dangerous species there
// fails the test until this set agrees.
const std::set<std::string> kDangerous = {
    "lion",  "lioness",    "tiger",    "white_tiger",  "leopard", "bear", "wolf",
    "hyena", "rhinoceros", "elephant", "hippopotamus", "gorilla", "boar"};

class SpeciesBehaviourTest : public hs::testing::EngineTest {};

// Checks each species twice over: first the animal the scene places, then, for the dangerous ones,
// the hostile model held by its ChangeAi. The hostile one is instantiated directly, so the act of
// turning is not exercised here.
TEST_F(SpeciesBehaviourTest, PassiveAnimalsLiveAndTheDangerousOnesTurnIntoHunters) {
  float x = 0;
  for (const AnimalSpecies& s : all_species()) {
    SCOPED_TRACE(s.name);
    // The position moves on by 50 for each species, since earlier animals stay in the scene; that
    // is twice the 25 follow distance checked below. The new x is used again for the hostile
    // version.
    hs::SceneObject& animal = engine->instantiate(animal_template(s), {x += 50, 0, 0}, {});
    // One step lets the components start before their values are read.
    step();
    auto* ai = animal.get_component<hs::AnimalAI>();
    ASSERT_NE(ai, nullptr);
    EXPECT_NE(animal.get_component<hs::NavMeshAgent>(), nullptr);
    EXPECT_LT(ai->aggression, hs::AnimalAI::kHostile);
    EXPECT_LT(ai->walk_speed, ai->run_speed);
    EXPECT_EQ(ai->starting_health, static_cast<float>(s.hp)) << "its hit points are its health";
    auto* anim = animal.get_component<hs::Animation>();
    ASSERT_NE(anim, nullptr);
    for (const char* clip : {"idle", "graze", "walk", "run", "attack"})
      EXPECT_TRUE(anim->has_clip(clip)) << clip;

    const bool dangerous = kDangerous.count(s.name) > 0;
    EXPECT_EQ(is_dangerous(s.name), dangerous);
    auto* turn = animal.get_component<ChangeAi>();
    // Works both ways: a dangerous species without ChangeAi fails, and so does a harmless one that
    // has it.
    ASSERT_EQ(turn != nullptr, dangerous);
    if (!dangerous) continue;
    EXPECT_FLOAT_EQ(turn->max_followdistance, 25.0f);

    hs::SceneObject& hostile = engine->instantiate(turn->AggrasiveModel, {x, 0, 30}, {});
    step();
    auto* hunter = hostile.get_component<hs::AnimalAI>();
    ASSERT_NE(hunter, nullptr);
    EXPECT_EQ(hunter->aggression, hs::AnimalAI::kHostile);
    EXPECT_GT(hunter->attack_damage, 0.0f);
    EXPECT_EQ(hostile.get_component<ChangeAi>(), nullptr) << "it does not turn again";
    // Exactly one AI, so no calmer one is left on the hostile model to steer it as well.
    EXPECT_EQ(hostile.get_components<hs::AnimalAI>().size(), 1u);
    EXPECT_NE(hostile.get_component<DamageManager>(), nullptr);
    EXPECT_NE(hostile.get_component<Change_Health_Bar>(), nullptr);
    // The bite lives on a child named Attack, which must carry both the damageGiver and a trigger
    // collider.
    hs::Transform* jaws = hostile.transform().find("Attack");
    ASSERT_NE(jaws, nullptr);
    EXPECT_NE(jaws->object().get_component<damageGiver>(), nullptr);
    auto* trigger = jaws->object().get_component<hs::Collider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->is_trigger());
    EXPECT_EQ(jaws->object().layer(), hs::physics::kIgnoreRaycastLayer) << "out of the aim";
  }
}

TEST_F(SpeciesBehaviourTest, LegsSwingAboutTheirShouldersWhenRunning) {
  const AnimalSpecies& lion = *find_species("lion");
  hs::SceneObject& animal = engine->instantiate(animal_template(lion), {}, {});
  // The bone paths must match the model's hierarchy, because each result is dereferenced at once.
  hs::Transform& chest = *animal.transform().find("Model/Root/Pelvis/Spine/Chest");
  hs::Transform& shoulder = *chest.find("UpperArmL");
  hs::Transform& foot = *shoulder.find("ForearmL/ForeFootL");
  // Measured before the clip plays, as the reference for the joint's length.
  const float attached = hs::distance(shoulder.position(), chest.position());
  auto* anim = animal.get_component<hs::Animation>();
  anim->play("run");
  // Start values beyond any real reach, so the first sample replaces both.
  float front = -1e9f, back = 1e9f;
  for (int i = 0; i < 40; ++i) {
    step();
    // A leg turning about its shoulder leaves this distance unchanged; a turn about any other
    // point would pull the shoulder off the chest.
    EXPECT_NEAR(hs::distance(shoulder.position(), chest.position()), attached, 0.01f);
    // Taken in the chest's own space, so the body's bobbing and travel don't count as leg swing.
    const float reach = chest.inverse_transform_point(foot.position()).z;
    front = std::max(front, reach);
    back = std::min(back, reach);
  }
  // A gallop's stride sweeps the forefoot well forward and back under the chest.
  EXPECT_GT(front - back, 0.3f * chest.position().y);
}

}  // namespace
