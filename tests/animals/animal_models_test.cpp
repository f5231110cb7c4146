// The thirty mission animals as the scene builds them: their own model's bones, hit
// colliders on the head and spine bones, damage values and dead bodies in their deaths.
#include "scenes/gameplay/animal_models.h"

#include <gtest/gtest.h>

#include "animals/DamageManager.h"
#include "animals/dinoDie.h"
#include "core/MissionTable.h"
#include "missions/gameplay_fixture.h"
#include "platform/animation/animation.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace {

using namespace scenes::gameplay;

// Checks the animals and their dead bodies as game objects built from templates. The first fixture
// walks the mission table, builds each mission's animal and looks up its bones, colliders, skinned
// mesh and damage values, then builds each of that animal's dead bodies. The second loads a real
// mission, kills its animal through ApplyDamage and follows the body that replaces it, from the
// swap to the end of its death clip.
class AnimalModelsTest : public hs::testing::EngineTest {};

TEST_F(AnimalModelsTest, EveryMissionAnimalHasItsPartsCollidersAndBodies) {
  const MissionTable& table = MissionTable::Shared();
  ASSERT_EQ(table.size(), 30);
  float x = 0;
  for (int L = 0; L < table.size(); ++L) {
    SCOPED_TRACE("mission " + std::to_string(L) + " " + table.at(L).animal);
    const AnimalSpecies* species = find_species(table.at(L).animal);
    ASSERT_NE(species, nullptr);
    // Earlier animals stay in the scene, so x grows by 50 each time, placing them at 50, 100, 150
    // and so on. Standing at one spot they would block the downward ray meant for the current
    // animal.
    hs::SceneObject& animal = engine->instantiate(animal_template(*species), {x += 50, 0, 0}, {});
    hs::Transform* model = animal.transform().find(kModelRoot);
    ASSERT_NE(model, nullptr);
    for (const char* bone :
         {"Root/Pelvis/Spine/Chest/Neck1/Neck2/Head/HeadZone", "Root/Pelvis/Spine/Body",
          "Root/Pelvis/Spine/Chest/UpperArmL", "Root/Pelvis/ThighR/ShinR/HindFootR"})
      EXPECT_NE(model->find(bone), nullptr) << bone;
    hs::SceneObject& head =
        model->find("Root/Pelvis/Spine/Chest/Neck1/Neck2/Head/HeadZone")->object();
    EXPECT_EQ(head.tag(), "Head");
    EXPECT_NE(head.get_component<hs::Collider>(), nullptr);
    EXPECT_NE(model->find("Root/Pelvis/Spine/Body")->object().get_component<hs::Collider>(),
              nullptr);
    EXPECT_NE(model->find("Body_LOD0")->object().get_component<hs::SkinnedMeshRenderer>(), nullptr);

    // A shot from above the head meets the head first.
    hs::Vec3 top = head.transform().position() + hs::Vec3{0, 5, 0};
    auto hit = hs::physics::raycast(top, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->tag(), "Head");

    auto* damage = animal.get_component<DamageManager>();
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->hp, species->hp);
    // The head shot index is 2, so an animal needs at least three bodies for a head shot to have
    // its own.
    EXPECT_GE(damage->deadbody.size(), 3u);
    ASSERT_EQ(damage->hitsound.size(), 1u);
    EXPECT_NE(damage->hitsound[0], nullptr);
    // The bodies share the animal's x but lie 40 along z, clear of the column the ray was cast
    // through.
    for (const hs::Template& t : damage->deadbody) {
      hs::SceneObject& body = engine->instantiate(t, {x, 0, 40}, {});
      hs::Transform* dead_model = body.transform().find(kModelRoot);
      ASSERT_NE(dead_model, nullptr);
      EXPECT_NE(dead_model->find("Root/Pelvis/Spine/Chest/Neck1/Neck2/Head"), nullptr);
      EXPECT_NE(body.get_component<dinoDie>(), nullptr);
      EXPECT_TRUE(body.get_component<hs::Animation>()->has_clip("Death"));
    }
  }
}

class DeadBodyTest : public hs_test::GameplayTest {};

TEST_F(DeadBodyTest, AKilledAnimalLiesDownInItsDeathAtHalfSpeed) {
  load(0);
  tap("OK");
  DamageManager* gazelle = engine->find_component<DamageManager>();
  ASSERT_NE(gazelle, nullptr);
  hs::Vec3 where = gazelle->transform().position();
  // 1000 is far more than the gazelle can have, and the last argument 0 picks the first body. The
  // position is read beforehand because the swap happens inside this call.
  gazelle->ApplyDamage(1000, {}, 300, 0);
  step();
  dinoDie* body = engine->find_component<dinoDie>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->transform().position(), where);
  auto* anim = body->get_component<hs::Animation>();
  EXPECT_TRUE(anim->is_playing("Death"));
  EXPECT_FLOAT_EQ(anim->state("Death")->speed, 0.5f);
  // Subtracting the ground height makes this the chest's height above the animal's feet, so the
  // halving test below does not depend on the terrain.
  const float standing =
      body->transform().find("Model/Root/Pelvis/Spine/Chest")->position().y - where.y;
  // At half speed the clip needs 1.4 / 0.5 = 2.8 s, so 3 s ends just after its last frame.
  step_seconds(3.0f);  // a 1.4 s clip at half speed
  hs::Transform* chest = body->transform().find("Model/Root/Pelvis/Spine/Chest");
  // Down on the ground, and still down a while later.
  EXPECT_LT(chest->position().y - where.y, standing * 0.5f);
  // The pose is compared with itself one second later, so a clip that looped or snapped back to
  // standing would show as movement.
  const hs::Vec3 fallen = chest->position();
  step_seconds(1.0f);
  EXPECT_NEAR(hs::distance(chest->position(), fallen), 0.0f, 1e-3f);
}

}  // namespace
