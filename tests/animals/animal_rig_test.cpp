// The species' model files in the hunt: sizes against the species table, and hit zones that
// stay on the skinned head while the animal gallops, so a shot at the head is a head shot.
#include "scenes/gameplay/animal_rig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "animals/DamageManager.h"
#include "common/engine_fixture.h"
#include "core/MissionTable.h"
#include "platform/animation/animation.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "rifle/HitZones.h"
#include "scenes/gameplay/animal_models.h"
#include "scenes/rifle/gameplay_rifle.h"

namespace {

using namespace scenes::gameplay;

// Compares the animal models with the species table and with their own hit zones. The size test
// reads the table's text rows and measures each rig and its mesh levels against them, while the
// loading test looks up each name used by missions and viewer. The gallop tests play the run clip,
// compute where the skinned head is in the current frame, and compare that point with the collider
// tagged Head or shoot a ray at it.
struct TableSize {
  std::string name;
  float shoulder = 0, length = 0;
};

// The first columns of the generator's species table: name, plan, shoulder, length.
std::vector<TableSize> table_sizes() {
  std::ifstream in(std::string(HUNTSCOPE_SOURCE_DIR) + "/assets/models/species.txt");
  std::vector<TableSize> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream cells(line);
    std::string name, plan, shoulder, length, bar;
    // Extraction splits on whitespace, so the column separators are read as words of their own and
    // dropped into bar. A separator written without spaces around it would shift the later
    // columns.
    cells >> name >> bar >> plan >> bar >> shoulder >> bar >> length;
    // stof throws on text that is not a number, so a malformed row ends the test instead of giving
    // a size of zero.
    out.push_back({name, std::stof(shoulder), std::stof(length)});
  }
  return out;
}

TEST(AnimalRigTest, EverySpeciesIsTheSizeOfItsTableRow) {
  const std::vector<TableSize> rows = table_sizes();
  // The loop below starts from the table rows and would not notice a species that has no row,
  // hence the comparison of counts first.
  ASSERT_EQ(rows.size(), all_species().size());
  for (const TableSize& row : rows) {
    SCOPED_TRACE(row.name);
    const AnimalRig* rig = animal_rig(row.name);
    ASSERT_NE(rig, nullptr);
    // The tolerance is a tenth of the row's own value, so a shoulder of 1.2 may differ by 0.12 and
    // one of 0.6 by 0.06.
    EXPECT_NEAR(rig->shoulder_height, row.shoulder, row.shoulder * 0.1f);
    EXPECT_NEAR(rig->length, row.length, row.length * 0.1f);
    // A few thousand triangles near, and two lighter levels for distance.
    const hs::ModelAsset& m = *rig->model;
    const int lod0 = m.nodes[static_cast<std::size_t>(m.find_node("Body_LOD0"))].mesh;
    const int lod2 = m.nodes[static_cast<std::size_t>(m.find_node("Body_LOD2"))].mesh;
    EXPECT_GT(m.meshes[static_cast<std::size_t>(lod0)].triangle_count(), 2000u);
    // The division is on whole numbers: with 2500 triangles near, the limit is 833 and the
    // farthest level may have at most 832.
    EXPECT_LT(m.meshes[static_cast<std::size_t>(lod2)].triangle_count(),
              m.meshes[static_cast<std::size_t>(lod0)].triangle_count() / 3);
  }
}

TEST(AnimalRigTest, EveryMissionAnimalAndViewerModelLoads) {
  // The capture has to exist before the first lookup, or a failure message from loading would be
  // missed.
  hs::LogCapture log;
  const MissionTable& missions = MissionTable::Shared();
  for (int L = 0; L < missions.size(); ++L)
    EXPECT_NE(animal_rig(missions.at(L).animal), nullptr) << missions.at(L).animal;
  for (const AnimalSpecies& s : all_species()) EXPECT_NE(hs::find_model(s.name), nullptr) << s.name;
  EXPECT_EQ(log.count_containing("cannot be loaded"), 0);
}

// Where the skinned mesh puts the head now: the middle of the vertices the head bone carries.
hs::Vec3 skinned_head(const hs::SkinnedMeshRenderer& body) {
  std::vector<hs::Mat4> joints;
  EXPECT_TRUE(body.joint_matrices(joints));
  const hs::ModelAsset& m = *body.model;
  const hs::ModelSkin& skin = m.skins[static_cast<std::size_t>(body.skin)];
  hs::Vec3 sum;
  int n = 0;
  for (const hs::ModelPrimitive& p :
       m.meshes[static_cast<std::size_t>(body.model_mesh)].primitives) {
    for (std::size_t v = 0; v < p.positions.size(); ++v) {
      const auto& w = p.weights[v];
      // Index of the strongest of the vertex's four influences: weights 0.2, 0.7, 0.1, 0 give 1.
      // On a tie max_element returns the earlier one.
      const std::size_t top =
          static_cast<std::size_t>(std::max_element(w.begin(), w.end()) - w.begin());
      // Two lookups are needed: the vertex holds an index into the skin's joint list, and that
      // list holds the node index whose name is compared.
      if (m.nodes[static_cast<std::size_t>(skin.joints[p.joints[v][top]])].name != "Head") continue;
      hs::Vec3 at;
      // Linear blend skinning: each influence moves the rest position by its joint matrix, and the
      // results are added by weight. If two joints put a vertex at heights 1.0 and 1.2 with
      // weights 0.75 and 0.25, it ends at 1.05.
      for (std::size_t k = 0; k < 4; ++k)
        at += joints[p.joints[v][k]].transform_point(p.positions[v]) * w[k];
      sum += at;
      ++n;
    }
  }
  // With no vertex led by the head bone the result is the origin, which avoids dividing by zero.
  return n ? sum / static_cast<float>(n) : hs::Vec3{};
}

class GallopTest : public hs::testing::EngineTest {
 protected:
  // The hit zones are added to the template before it is instantiated. The species name must
  // exist, since the lookup result is dereferenced unchecked.
  hs::SceneObject& galloping(const char* species) {
    hs::SceneObject& animal = engine->instantiate(
        scenes::rifle::with_hit_zones(animal_template(*find_species(species))), {0, 0, 0}, {});
    animal.get_component<hs::Animation>()->play("run");
    return animal;
  }
};

TEST_F(GallopTest, TheHeadZoneStaysOnTheSkinnedHeadThroughTheStride) {
  for (const char* species : {"lion", "gazelle", "zebra", "wolf"}) {
    SCOPED_TRACE(species);
    hs::SceneObject& animal = galloping(species);
    const auto* body = animal.transform()
                           .find("Model/Body_LOD0")
                           ->object()
                           .get_component<hs::SkinnedMeshRenderer>();
    hs::Transform* zone = nullptr;
    // If several objects carry the tag, the last one visited is kept.
    animal.walk_mut([&](hs::SceneObject& o) {
      if (o.compare_tag("Head")) zone = &o.transform();
    });
    ASSERT_NE(zone, nullptr);
    // The zone's world scale serves as its size, so the tolerance grows with the animal: a zone
    // 0.4 wide allows the head to be 0.1 from its centre.
    const float size = zone->lossy_scale().x;
    float moved = 0;
    const hs::Vec3 start = skinned_head(*body);
    for (int i = 0; i < 45; ++i) {
      step();
      const hs::Vec3 head = skinned_head(*body);
      moved = std::max(moved, hs::distance(head, start));
      EXPECT_LT(hs::distance(zone->position(), head), size * 0.25f) << "frame " << i;
    }
    EXPECT_GT(moved, size * 0.05f);  // the head does move with the gait
    // The next species is placed at the same origin, so this one is removed and a frame is run
    // before the loop goes on. body and zone must not be used after this.
    engine->destroy(&animal);
    step();
  }
}

TEST_F(GallopTest, AShotAtTheHeadOfAGallopingAnimalIsAHeadShot) {
  hs::SceneObject& lion = galloping("lion");
  const auto* body =
      lion.transform().find("Model/Body_LOD0")->object().get_component<hs::SkinnedMeshRenderer>();
  for (int i = 0; i < 40; ++i) {
    step();
    // Aimed where the player sees the head, from 150 m to the side.
    const hs::Vec3 head = skinned_head(*body);
    const hs::Vec3 from = head + hs::Vec3{150, 0.5f, 0};
    // The start is about 150 m from the head, so a reach of 200 passes well beyond it. Anything in
    // front of the head, such as a shoulder, would be returned instead and fail the check.
    auto hit = hs::physics::raycast(from, (head - from).normalized(), 200);
    ASSERT_TRUE(hit) << "frame " << i;
    EXPECT_NE(hit->object->get_component<Hit_Head>(), nullptr)
        << "frame " << i << " hit " << hit->object->name();
  }
}

}  // namespace
