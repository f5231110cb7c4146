/*
 * Pins down the order in which the engine calls component hooks, and when objects appear, go
 * inactive and die. A probe component writes each hook to the fixture's event log as
 * "object:hook"; tests build a small hierarchy, advance frames with step() and compare the log.
 * Creation, enabling and disabling happen inside the call that causes them, while starting waits
 * for a frame and destruction for the end of one.
 */
#include <functional>

#include "common/engine_fixture.h"

using hs::testing::EngineTest;
using hs::testing::EventLog;

namespace {

// Records every hook it sees, prefixed with its object's name.
class Probe : public hs::Component {
 public:
  // Only a reference is kept, so the log must outlive every probe, including the hooks that run
  // during destruction.
  explicit Probe(EventLog& log) : log_(log) {}
  void on_create() override { log_.add(name() + ":create"); }
  void on_enable() override { log_.add(name() + ":enable"); }
  void on_start() override { log_.add(name() + ":start"); }
  void on_frame() override {
    log_.add(name() + ":frame");
    // Runs after the frame is logged, letting a test act from inside a frame; it is empty unless a
    // test sets it.
    if (on_frame_hook) on_frame_hook();
  }
  void on_disable() override { log_.add(name() + ":disable"); }
  void on_destroy() override { log_.add(name() + ":destroy"); }
  std::function<void()> on_frame_hook;

 private:
  EventLog& log_;
};

}  // namespace

using LifecycleTest = EngineTest;

TEST_F(LifecycleTest, LoadedSceneCreatesEveryObjectBeforeAnyStart) {
  engine->set_build_list({{"level", [this](hs::Engine& e, hs::Scene&) {
                             for (const char* n : {"a", "b", "c"}) e.create_object(n).add<Probe>(events);
                           }}});
  engine->load_scene("level");
  step();  // the load takes effect at the end of this frame
  step();
  const std::vector<std::string> expected = {"a:create", "a:enable", "b:create", "b:enable",
                                             "c:create", "c:enable", "a:start",  "b:start",
                                             "c:start",  "a:frame",  "b:frame",  "c:frame"};
  // Must be fatal: taking 12 elements from a shorter log would read past its end. Later events are
  // allowed.
  ASSERT_GE(events.events.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(events.events.begin(), events.events.begin() + 12), expected);
}

TEST_F(LifecycleTest, ObjectMadeDuringFrameIsCreatedAtOnceAndStartsBeforeItsFirstFrame) {
  hs::Template spawned{"spawned", [this](hs::SceneObject& root) { root.add<Probe>(events); }};
  auto& spawner = engine->create_object("spawner").add<Probe>(events);
  bool done = false;
  spawner.on_frame_hook = [&] {
    // Two frames are stepped, so without this flag a second object would be spawned and the start
    // count would be 2.
    if (done) return;
    done = true;
    engine->instantiate(spawned, hs::Vec3{1, 2, 3}, hs::Quat::identity());
    events.add("after-instantiate");
  };
  step(2);
  EXPECT_LT(events.index_of("spawned:create"), events.index_of("after-instantiate"));
  EXPECT_LT(events.index_of("spawned:start"), events.index_of("spawned:frame"));
  EXPECT_EQ(events.count("spawned:start"), 1);
}

TEST_F(LifecycleTest, ParentActivationDrivesChildEnableAndDisable) {
  auto& parent = engine->create_object("parent");
  auto& child = engine->create_object("child", &parent);
  child.add<Probe>(events);
  step();
  // Drops the creation and first-frame events, leaving just what the two activations cause. No
  // step follows, so the hooks have to run inside set_active.
  events.events.clear();
  parent.set_active(false);
  EXPECT_FALSE(child.active_in_hierarchy());
  EXPECT_TRUE(child.active_self());
  parent.set_active(true);
  EXPECT_EQ(events.events, (std::vector<std::string>{"child:disable", "child:enable"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivation) {
  auto& parent = engine->create_object("parent");
  parent.set_active(false);
  auto& child = engine->create_object("child", &parent);
  child.add<Probe>(events);
  step();
  EXPECT_TRUE(events.events.empty());
  parent.set_active(true);
  step();
  // Index 0 means nothing was logged before creation, though the component was added and a frame
  // passed while the parent was inactive.
  EXPECT_EQ(events.index_of("child:create"), 0);
  EXPECT_EQ(events.count("child:start"), 1);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndRefsReadNull) {
  auto& victim = engine->create_object("victim");
  auto& probe = victim.add<Probe>(events);
  hs::Ref<hs::SceneObject> ref(victim);
  hs::Ref<Probe> probe_ref(probe);
  auto& killer = engine->create_object("killer").add<Probe>(events);
  killer.on_frame_hook = [&] {
    // This runs mid-frame, so the check below sees the object after destroy() was called but
    // before it took effect.
    if (ref) engine->destroy(ref.get());
    EXPECT_TRUE(ref) << "still alive until the end of the frame";
  };
  step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(probe_ref);
  EXPECT_EQ(events.count("victim:destroy"), 1);
  EXPECT_EQ(engine->find("victim"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyCountsGameTime) {
  hs::Ref<hs::SceneObject> ref(engine->create_object("shell"));
  engine->destroy(ref.get(), 1.0f);
  // The object must outlast 50 steps and be gone after 65 at normal speed. With steps of 1/60
  // second that is 0.83 and 1.08 seconds around the 1-second delay; the 200 paused steps must add
  // nothing.
  step(50);
  EXPECT_TRUE(ref);
  engine->time().time_scale = 0.0f;
  step(200);
  EXPECT_TRUE(ref) << "no game time passes at scale 0";
  engine->time().time_scale = 1.0f;
  step(15);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, MessagesGoUpTheHierarchyToDeclaredReceivers) {
  struct Receiver : hs::Component {
    float total = 0;
    // Registers the method under its own name, with as_float converting the message's argument;
    // messages find receivers by that name.
    Receiver() { HS_RECEIVE(ApplyDamage, as_float); }
    void ApplyDamage(float amount) { total += amount; }
  };
  auto& root = engine->create_object("animal");
  auto& receiver = root.add<Receiver>();
  auto& head = engine->create_object("Head", &root);
  head.send_message_upwards("ApplyDamage", 10.0f);
  // A message nobody declared is dropped without an error.
  head.send_message_upwards("NobodyListens", 1);
  EXPECT_FLOAT_EQ(receiver.total, 10.0f);
  // Switching off the root also makes the head inactive in the hierarchy, though its own flag
  // stays on.
  root.set_active(false);
  head.send_message_upwards("ApplyDamage", 10.0f);
  EXPECT_FLOAT_EQ(receiver.total, 10.0f) << "inactive objects receive nothing";
}

TEST_F(LifecycleTest, LookupsSeeOnlyActiveObjects) {
  auto& a = engine->create_object("Player");
  a.set_tag("Player");
  auto& b = engine->create_object("Enemy1");
  b.set_tag("Enemy");
  auto& c = engine->create_object("Enemy2");
  c.set_tag("Enemy");
  c.set_active(false);
  EXPECT_EQ(engine->find_with_tag("Player"), &a);
  // Both enemies carry the tag, but the inactive one is left out; looking it up by name below
  // gives null as well.
  EXPECT_EQ(engine->find_all_with_tag("Enemy").size(), 1u);
  EXPECT_EQ(engine->find("Enemy2"), nullptr);
  EXPECT_EQ(a.transform().find("missing"), nullptr);
}
