// Lookups by type go through the engine's component index; they must answer exactly as a
// walk over every object would: derived types included, in object and component order,
// only live components of active objects.
#include <string>
#include <vector>

#include "common/engine_fixture.h"

namespace {

using hs::testing::EngineTest;

struct Named : hs::Component {
  std::string label;
};
struct Marker : Named {};
struct OtherMarker : Named {};
struct Unrelated : hs::Component {};

template <class T>
std::vector<std::string> labels(const std::vector<T*>& found) {
  std::vector<std::string> out;
  for (T* n : found) out.push_back(n->label);
  return out;
}

Named& add_named(hs::SceneObject& o, const std::string& label, int kind) {
  Named& n = kind == 0   ? o.add<Named>()
             : kind == 1 ? static_cast<Named&>(o.add<Marker>())
                         : static_cast<Named&>(o.add<OtherMarker>());
  n.label = label;
  return n;
}

TEST_F(EngineTest, LookupByTypeAnswersInObjectOrderWithDerivedTypes) {
  hs::SceneObject& first = engine->create_object("first");
  hs::SceneObject& second = engine->create_object("second");
  add_named(second, "second-marker", 1);
  add_named(first, "first-other", 2);
  second.add<Unrelated>();
  // Asked once before a later type appears: the new type must still be found.
  EXPECT_EQ(labels(engine->find_components<Named>()),
            (std::vector<std::string>{"first-other", "second-marker"}));
  add_named(first, "first-plain", 0);
  EXPECT_EQ(labels(engine->find_components<Named>()),
            (std::vector<std::string>{"first-other", "first-plain", "second-marker"}));
  EXPECT_EQ(labels(engine->find_components<Marker>()), (std::vector<std::string>{"second-marker"}));
  EXPECT_EQ(engine->find_component<Named>()->label, "first-other");
  EXPECT_EQ(engine->find_components<Unrelated>().size(), 1u);
}

TEST_F(EngineTest, LookupByTypeSkipsInactiveAndDestroyedAndFindsTypesThatCameBack) {
  hs::SceneObject& kept = engine->create_object("kept");
  hs::SceneObject& hidden = engine->create_object("hidden");
  hs::SceneObject& doomed = engine->create_object("doomed");
  add_named(kept, "kept", 0);
  add_named(hidden, "hidden", 1);
  add_named(doomed, "doomed", 2);
  hidden.set_active(false);
  engine->destroy(&doomed);
  EXPECT_EQ(labels(engine->find_components<Named>()), (std::vector<std::string>{"kept"}));
  step();
  EXPECT_EQ(engine->find_component<OtherMarker>(), nullptr);
  // A query first asked while no component of a type is alive learns that type later.
  EXPECT_TRUE(engine->find_components<Unrelated>().empty());
  add_named(engine->create_object("again"), "again", 2);
  engine->create_object("u").add<Unrelated>();
  hidden.set_active(true);
  EXPECT_EQ(labels(engine->find_components<Named>()),
            (std::vector<std::string>{"kept", "hidden", "again"}));
  EXPECT_EQ(engine->find_components<Unrelated>().size(), 1u);
}

}  // namespace
