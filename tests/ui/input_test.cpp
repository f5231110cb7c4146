// Keys, buttons and axes as game code sees them frame by frame.
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include "common/engine_fixture.h"

namespace hs {
namespace {

// Each test queues raw input on the Input installed into the fixture's engine, calls step() to run
// a frame, then reads back what game code would see. Queued events change nothing until a step,
// and press, release and motion answers last for one frame, so the order of push, step and check
// is itself what is being tested. Scripted input and claimed pointers are checked through the same
// queries, which shows that they share the path of live events.
class InputTest : public testing::EngineTest {
 protected:
  InputTest() : in(install_input(*engine)) {}
  // The script takes absolute frame numbers; this is the frame that the next step() will run.
  std::uint64_t next_frame() const { return engine->time().frame_count + 1; }
  Input& in;
};

struct KeyPhase {
  bool down, held, up;
};

KeyPhase phase(const Input& in, Key k) {
  return {in.get_key_down(k), in.get_key(k), in.get_key_up(k)};
}

TEST_F(InputTest, KeyIsPressedHeldAndReleasedAcrossFrames) {
  in.push_key(Key::r, true);
  step();
  auto p = phase(in, Key::r);
  EXPECT_TRUE(p.down && p.held && !p.up) << "pressing frame";
  step();
  p = phase(in, Key::r);
  EXPECT_TRUE(!p.down && p.held && !p.up) << "held frame";
  in.push_key(Key::r, false);
  step();
  p = phase(in, Key::r);
  EXPECT_TRUE(!p.down && !p.held && p.up) << "releasing frame";
  step();
  p = phase(in, Key::r);
  EXPECT_TRUE(!p.down && !p.held && !p.up) << "after";
}

TEST_F(InputTest, TapWithinOneFrameIsSeenAsPressHoldAndRelease) {
  // Both events fall in one frame, so the key must still read as held there, or code that polls
  // get_key would miss a fast tap.
  in.push_key(Key::space, true);
  in.push_key(Key::space, false);
  step();
  auto p = phase(in, Key::space);
  EXPECT_TRUE(p.down && p.held && p.up);
  EXPECT_TRUE(in.get_button("Jump"));
  step();
  EXPECT_FALSE(in.get_key(Key::space));
}

TEST_F(InputTest, EventsQueuedMidFrameWaitForTheNextInputStep) {
  step();
  in.push_key(Key::q, true);
  // Answers change only inside step(), so all code running within one frame sees the same key
  // state.
  EXPECT_FALSE(in.get_key_down(Key::q));
  step();
  EXPECT_TRUE(in.get_key_down(Key::q));
}

TEST_F(InputTest, NamedButtonsFollowTheirKeysAndMouseButtons) {
  in.push_pointer(10, 10, true);
  step();
  EXPECT_TRUE(in.get_button_down("Fire1"));
  EXPECT_TRUE(in.get_mouse_button(0));
  EXPECT_FALSE(in.get_button("Fire2"));
  // The pointer press from the earlier step is still held, so Fire1 reads as held while only Fire2
  // is newly down.
  in.push_key(Key::mouse_right, true);
  step();
  EXPECT_TRUE(in.get_button("Fire1"));
  EXPECT_TRUE(in.get_button_down("Fire2"));
  in.push_release_all();
  step();
  EXPECT_TRUE(in.get_button_up("Fire1"));
  EXPECT_TRUE(in.get_button_up("Fire2"));
  EXPECT_FALSE(in.get_mouse_button(1));
}

TEST_F(InputTest, UnknownNamesReadAsIdleAndAreReportedOnce) {
  step();
  EXPECT_FALSE(in.get_button("Fire9"));
  // A second query through a different method must not add a log line: the report is once per
  // name, not per call.
  EXPECT_FALSE(in.get_button_down("Fire9"));
  EXPECT_EQ(in.get_axis("Mouse Z"), 0.0f);
  EXPECT_EQ(log.count("input: no button named \"Fire9\""), 1);
  EXPECT_EQ(log.count("input: no axis named \"Mouse Z\""), 1);
}

TEST_F(InputTest, MouseAxesAreThisFramesMotionOnly) {
  // Moves within a frame add up: x is 30 - 10 = 20, y is 10 + 10 = 20 and changes sign. The wheel
  // keeps its sign, so -2 gives -0.2.
  in.push_mouse_move(30, 10);
  in.push_mouse_move(-10, 10);
  in.push_wheel(-2);
  step();
  EXPECT_FLOAT_EQ(in.get_axis("Mouse X"), 2.0f);   // 20 px at 0.1 per pixel
  EXPECT_FLOAT_EQ(in.get_axis("Mouse Y"), -2.0f);  // the window's y points down
  EXPECT_FLOAT_EQ(in.get_axis("Mouse ScrollWheel"), -0.2f);
  step();
  EXPECT_EQ(in.get_axis("Mouse X"), 0.0f);
  EXPECT_EQ(in.get_axis("Mouse Y"), 0.0f);
  EXPECT_EQ(in.get_axis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(InputTest, KeyAxesCombineBothKeySets) {
  struct Case {
    std::vector<Key> keys;
    float horizontal, vertical;
  };
  // Opposite keys cancel even across the two sets: A gives -1 and the right arrow +1, so the axis
  // reads 0. Full values are expected after a single step, with no ramp.
  const Case cases[] = {
      {{}, 0, 0},
      {{Key::d}, 1, 0},
      {{Key::left}, -1, 0},
      {{Key::a, Key::right}, 0, 0},
      {{Key::w, Key::down}, 0, 0},
      {{Key::s}, 0, -1},
      {{Key::up}, 0, 1},
  };
  for (const Case& c : cases) {
    for (Key k : c.keys) in.push_key(k, true);
    step();
    EXPECT_EQ(in.get_axis("Horizontal"), c.horizontal);
    EXPECT_EQ(in.get_axis("Vertical"), c.vertical);
    // The extra step lets the release take effect. Otherwise D from one case would still be held
    // in the next, and the left arrow would read 0 instead of -1.
    in.push_release_all();
    step();
  }
}

TEST_F(InputTest, ScriptPlaysInputOnItsFrames) {
  const auto f = next_frame();
  // Entries need not be added in frame order. Counting from f, the move is at 0, Escape goes down
  // at 1 and up two frames later at 3, and the click presses at 4 and releases at 5, which fills
  // the six steps below.
  in.script().tap_key(f + 1, Key::escape, 2).mouse_move(f, 5, 0).click(f + 4, {100, 50});
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    step();
    std::string s;
    if (in.get_key_down(Key::escape)) s += "esc-down ";
    if (in.get_key_up(Key::escape)) s += "esc-up ";
    if (in.get_axis("Mouse X") != 0) s += "move ";
    for (const auto& e : in.pointer_events()) s += e.down ? "press " : "release ";
    seen.push_back(s);
  }
  const std::vector<std::string> expected = {"move ",   "esc-down ", "",
                                             "esc-up ", "press ",    "release "};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(in.pointer_position(), Vec2(100, 50));
  EXPECT_TRUE(in.script().empty());
}

// The left 100 pixels belong to something drawn over the game; the rest is the game's.
TEST_F(InputTest, ClaimedPressKeepsItsDragAndReleaseFromTheGameAndLeavesTheRestAlone) {
  // Where the press lands decides who owns the whole drag; later positions do not change the
  // owner.
  in.set_pointer_claim([](Vec2 p) { return p.x < 100; });
  auto claimed = [&] {
    std::string s;
    for (const auto& e : in.claimed_pointer_events()) s += e.down ? "press " : "release ";
    return s;
  };
  in.push_pointer({50, 50}, true);
  in.push_key(Key::r, true);
  step();
  EXPECT_EQ(claimed(), "press ");
  EXPECT_TRUE(in.pointer_claimed());
  EXPECT_TRUE(in.pointer_events().empty());
  EXPECT_FALSE(in.get_mouse_button_down(0));
  EXPECT_FALSE(in.get_button("Fire1"));
  EXPECT_TRUE(in.get_key_down(Key::r)) << "keys of the same frame are the game's";

  // The drag, and the release wherever it lands, stay with the claim.
  in.push_mouse_move(30, 4);
  in.push_pointer_move({180, 54});
  step();
  EXPECT_EQ(in.get_axis("Mouse X"), 0.0f);
  EXPECT_FALSE(in.get_mouse_button(0));
  // The order of these two pushes matters: motion queued before the release would still belong to
  // the claim and be withheld from the axis.
  in.push_pointer({180, 54}, false);
  in.push_mouse_move(5, 0);  // after the release: the game's again
  step();
  EXPECT_EQ(claimed(), "release ");
  EXPECT_TRUE(in.pointer_events().empty());
  EXPECT_FALSE(in.get_mouse_button_up(0));
  EXPECT_GT(in.get_axis("Mouse X"), 0.0f);
  EXPECT_FALSE(in.pointer_claimed());

  // A press outside is the game's, and so is its release over the claimed place.
  in.push_pointer({300, 50}, true);
  step();
  EXPECT_TRUE(in.get_mouse_button_down(0));
  in.push_pointer({50, 50}, false);
  step();
  EXPECT_TRUE(in.get_mouse_button_up(0));
  EXPECT_EQ(in.pointer_events().size(), 1u);
  EXPECT_EQ(claimed(), "");

  // A quick tap inside within one frame is all the claim's; focus loss ends a held claim.
  in.push_pointer({20, 20}, true);
  in.push_pointer({20, 20}, false);
  in.push_pointer({30, 30}, true);
  // The first tap begins and ends a claim, and the second press opens another that is still held
  // when the frame ends.
  step();
  EXPECT_EQ(claimed(), "press release press ");
  EXPECT_FALSE(in.get_mouse_button(0));
  in.push_release_all();
  in.push_mouse_move(5, 0);
  step();
  EXPECT_FALSE(in.pointer_claimed());
  EXPECT_TRUE(in.pointer_events().empty()) << "the claimed press was never the game's";
  EXPECT_GT(in.get_axis("Mouse X"), 0.0f);
}

TEST_F(InputTest, KeyNamesRoundTrip) {
  // Two keys sharing a name would fail here, since the lookup can return only one of them.
  for (int i = 1; i < kKeyCount; ++i) {
    const Key k = static_cast<Key>(i);
    EXPECT_EQ(key_from_name(key_name(k)), k) << key_name(k);
  }
  EXPECT_EQ(key_from_name("no such key"), Key::none);
}

}  // namespace
}  // namespace hs
