// Layout, pointer delivery to buttons and sliders, and slider events.
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "platform/core/screen.h"

namespace hs {
namespace {

class UiTest : public testing::EngineTest {
 protected:
  UiTest() { install_ui(*engine); }

  SceneObject& canvas(int sort_order = 0) {
    SceneObject& o = engine->create_object("Canvas");
    o.add<Canvas>().sort_order = sort_order;
    return o;
  }
  // A button of 200 x 100 canvas units centred at `pos` (from the canvas centre).
  Button& button(SceneObject& parent, const std::string& name, Vec2 pos = {}) {
    SceneObject& o = engine->create_object(name, &parent);
    o.add<UIRect>().place({0.5f, 0.5f}, pos, {200, 100});
    o.add<Image>();
    Button& b = o.add<Button>();
    b.add_listener([this, name] { events.add(name); });
    return b;
  }
  void click_and_step(const Component& c) {
    ui::click(c);
    step();
  }
};

TEST_F(UiTest, RectsFollowAnchorsAtTwoWindowSizes) {
  SceneObject& root = canvas();
  SceneObject& panel = engine->create_object("Panel", &root);
  panel.add<UIRect>().stretch().size_delta = {-40, -40};  // 20 units of margin each side
  SceneObject& corner = engine->create_object("Corner", &panel);
  UIRect& cr = corner.add<UIRect>();
  cr.anchor_min = cr.anchor_max = {1, 1};  // top right of the panel
  cr.pivot = {1, 1};
  cr.size_delta = {100, 50};
  SceneObject& bar = engine->create_object("Bar", &panel);
  UIRect& br = bar.add<UIRect>();
  br.anchor_min = {0, 0};
  br.anchor_max = {1, 0};  // along the bottom, full width
  br.pivot = {0.5f, 0};
  br.size_delta = {0, 30};

  struct Case {
    int w, h;
    Rect corner, bar;
  };
  const Case cases[] = {
      {1280, 720, {1160, 20, 100, 50}, {20, 670, 1240, 30}},
      // Twice the reference size: everything scales by 2.
      {2560, 1440, {2320, 40, 200, 100}, {40, 1340, 2480, 60}},
  };
  for (const Case& c : cases) {
    set_screen_size(c.w, c.h);
    EXPECT_EQ(ui::screen_rect(corner), c.corner) << c.w;
    EXPECT_EQ(ui::screen_rect(bar), c.bar) << c.w;
  }
}

TEST_F(UiTest, ScaleBlendsWidthAndHeightRatios) {
  Canvas& c = *canvas().get_component<Canvas>();
  set_screen_size(2560, 720);  // width ratio 2, height ratio 1
  c.match_width_or_height = 0;
  EXPECT_FLOAT_EQ(c.scale_factor(), 2.0f);
  c.match_width_or_height = 1;
  EXPECT_FLOAT_EQ(c.scale_factor(), 1.0f);
  c.match_width_or_height = 0.5f;
  EXPECT_FLOAT_EQ(c.scale_factor(), std::sqrt(2.0f));
}

TEST_F(UiTest, LocalPositionMovesTheRectLikeASlide) {
  SceneObject& root = canvas();
  Button& b = button(root, "B");
  const Rect before = ui::screen_rect(b);
  b.transform().set_local_position({-1000, 50, 0});
  const Rect after = ui::screen_rect(b);
  EXPECT_FLOAT_EQ(after.x, before.x - 1000);
  EXPECT_FLOAT_EQ(after.y, before.y - 50);  // up on screen
}

TEST_F(UiTest, ClickReachesOnlyAnInteractableActiveTopMostButton) {
  SceneObject& root = canvas();
  Button& below = button(root, "below");
  Button& above = button(root, "above");  // later sibling: drawn on top
  step();

  click_and_step(above);
  EXPECT_EQ(events.events, (std::vector<std::string>{"above"}));

  above.interactable = false;  // still covers the one below
  click_and_step(above);
  EXPECT_EQ(events.count("above"), 1);
  EXPECT_EQ(events.count("below"), 0);

  above.object().set_active(false);  // gone: the one below is top-most now
  click_and_step(below);
  EXPECT_EQ(events.count("below"), 1);

  below.object().set_active(false);
  click_and_step(below);
  EXPECT_EQ(events.count("below"), 1);
}

TEST_F(UiTest, ClickGoesByPointerPositionAndNeedsReleaseOnTheSameButton) {
  SceneObject& root = canvas();
  Button& left = button(root, "left", {-300, 0});
  Button& right = button(root, "right", {300, 0});
  step();
  const Vec2 l = ui::screen_rect(left).center(), r = ui::screen_rect(right).center();
  auto& in = input();
  in.push_pointer(r, true);
  in.push_pointer(r, false);
  step();
  EXPECT_EQ(events.events, (std::vector<std::string>{"right"}));

  in.push_pointer(l, true);  // pressed on one, released on the other: no click
  step();
  in.push_pointer(r, false);
  step();
  EXPECT_EQ(events.events.size(), 1u);

  ui::click_at({5, 5});  // empty space
  step();
  EXPECT_EQ(events.events.size(), 1u);
}

TEST_F(UiTest, HigherSortOrderCanvasIsOnTopAndTextsDoNotBlock) {
  SceneObject& front = canvas(5);
  SceneObject& back = canvas(0);  // created later but sorted below
  Button& b_back = button(back, "back");
  Button& b_front = button(front, "front");
  SceneObject& label = engine->create_object("Label", &front);
  label.add<UIRect>().stretch();
  label.add<Text>("covers the whole screen");
  step();
  click_and_step(b_back);
  EXPECT_EQ(events.events, (std::vector<std::string>{"front"}));
  (void)b_front;

  // A full-screen panel image on the front canvas blocks everything under it.
  SceneObject& panel = engine->create_object("Panel", &front);
  panel.add<UIRect>().stretch();
  panel.add<Image>();
  click_and_step(b_front);
  EXPECT_EQ(events.events.size(), 1u);
}

TEST_F(UiTest, ButtonStateAndDrawListFollowThePointer) {
  SceneObject& root = canvas();
  Button& b = button(root, "B");
  b.colors.pressed = Color(0.5f, 0.5f, 0.5f, 1);
  step();
  input().push_pointer(ui::screen_rect(b).center(), true);
  step();
  EXPECT_EQ(b.state(), SelectionState::pressed);
  auto items = ui::draw_list(*engine);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].color, Color(0.5f, 0.5f, 0.5f, 1));
  input().push_pointer(ui::screen_rect(b).center(), false);
  step();
  EXPECT_EQ(b.state(), SelectionState::highlighted);
  EXPECT_TRUE(ui::pointer_on_ui());
  b.interactable = false;
  EXPECT_EQ(b.state(), SelectionState::disabled);

  // A press that began on a control stays the UI's until released, even off the control,
  // so dragging off a button does not turn into a shot.
  b.interactable = true;
  input().push_pointer(ui::screen_rect(b).center(), true);
  input().push_pointer_move({2, 2});
  step();
  EXPECT_TRUE(ui::pointer_on_ui());
  input().push_pointer({2, 2}, false);
  step();
  EXPECT_FALSE(ui::pointer_on_ui());

  // A backdrop covering the screen is not a control.
  SceneObject& backdrop = engine->create_object("Backdrop", &root);
  backdrop.add<UIRect>().stretch();
  backdrop.add<Image>().color = Color::clear();
  input().push_pointer_move(ui::screen_rect(b).center());
  step();
  EXPECT_FALSE(ui::pointer_on_ui());
}

TEST_F(UiTest, ATapThatOpensAPanelOverItsButtonStaysOnTheUi) {
  SceneObject& root = canvas();
  Button& b = button(root, "Pause");
  SceneObject& panel = engine->create_object("Panel", &root);  // drawn over the button
  panel.add<UIRect>().stretch();
  panel.add<Image>();
  panel.set_active(false);
  b.add_listener([&panel] { panel.set_active(true); });
  step();
  ui::click(b);
  step();
  EXPECT_TRUE(panel.active_self());
  EXPECT_TRUE(ui::pointer_on_ui()) << "the tap was the button's";
  step();
  EXPECT_FALSE(ui::pointer_on_ui()) << "the panel is no control";
}

TEST_F(UiTest, SliderEventFiresOnlyWhenTheValueChanges) {
  SceneObject& o = engine->create_object("Slider");
  Slider& s = o.add<Slider>();
  std::vector<float> seen;
  s.add_listener([&](float v) { seen.push_back(v); });
  s.set_max_value(5);
  s.set_value(2.5f);
  s.set_value(2.5f);  // same value: no event
  EXPECT_EQ(seen, (std::vector<float>{2.5f}));

  s.set_whole_numbers(true);  // 2.5 rounds to 3, and that is a change
  s.set_value(3.2f);          // rounds to 3 again: no event
  s.set_value(9);             // clamps to 5
  s.set_value(7);             // still 5: no event
  s.set_value(-3);            // clamps to 0
  s.set_value_without_notify(3);
  s.set_max_value(2);  // the range shrinks under the value: clamped, and told
  EXPECT_EQ(seen, (std::vector<float>{2.5f, 3, 5, 0, 2}));
  EXPECT_EQ(s.value(), 2);
}

TEST_F(UiTest, SliderFollowsAPointerDrag) {
  SceneObject& root = canvas();
  SceneObject& o = engine->create_object("Zoom", &root);
  o.add<UIRect>().place({0.5f, 0.5f}, {}, {400, 40});
  Slider& s = o.add<Slider>();
  s.set_max_value(4);
  s.set_whole_numbers(true);
  std::vector<float> seen;
  s.add_listener([&](float v) { seen.push_back(v); });
  step();
  const Rect r = ui::screen_rect(s);
  auto& in = input();
  in.push_pointer({r.x + r.width * 0.26f, r.center().y}, true);
  step();
  in.push_pointer_move({r.x + r.width * 0.9f, r.center().y});
  step();
  in.push_pointer({r.x_max() + 500, r.center().y}, false);  // past the end: clamped
  step();
  in.push_pointer_move({r.x, r.center().y});  // released: no longer follows
  step();
  EXPECT_EQ(seen, (std::vector<float>{1, 4}));
}

TEST_F(UiTest, ImageFillStaysWithinZeroAndOne) {
  Image& img = engine->create_object("Bar").add<Image>();
  img.set_fill_amount(0);
  for (int i = 0; i < 400; ++i) img.set_fill_amount(img.fill_amount() + 0.003f);
  EXPECT_EQ(img.fill_amount(), 1.0f);
  img.set_fill_amount(-2);
  EXPECT_EQ(img.fill_amount(), 0.0f);
  img.set_fill_amount(std::nanf(""));
  EXPECT_EQ(img.fill_amount(), 0.0f);
}

// An overlay panel drawn every frame from a component, as viewer cameras do.
class OverlayPanel : public Component {
 public:
  explicit OverlayPanel(testing::EventLog& log) : log_(log) {}
  void on_overlay(Overlay& o) override {
    o.label({0, 0, 100, 20}, "Fps 60");
    if (o.button({115, 40, 80, 20}, "Reset")) log_.add("reset");
    scale = o.horizontal_slider({10, 82, 180, 30}, scale, 0.1f, 1.0f);
  }
  float scale = 1.0f;

 private:
  testing::EventLog& log_;
};

TEST_F(UiTest, OverlayRecordsCommandsAndAnswersThePointer) {
  auto& panel = engine->create_object("Viewer").add<OverlayPanel>(events);
  step();
  Overlay& ov = install_ui(*engine).overlay();
  ASSERT_EQ(ov.commands().size(), 3u);
  EXPECT_EQ(ov.commands()[0].kind, OverlayCommandKind::label);
  const OverlayCommand* reset = ov.find("Reset");
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(reset->rect, Rect(115, 40, 80, 20));

  ui::click_at(reset->rect.center());
  step();
  step();
  EXPECT_EQ(events.events, (std::vector<std::string>{"reset"}));
  EXPECT_EQ(ov.commands().size(), 3u) << "recorded afresh each frame";

  // Press on the slider, drag to its middle, release: the value follows.
  auto& in = input();
  in.push_pointer({10, 90}, true);
  step();
  EXPECT_FLOAT_EQ(panel.scale, 0.1f);
  in.push_pointer_move({100, 90});
  step();
  EXPECT_FLOAT_EQ(panel.scale, 0.55f);
  in.push_pointer({100, 90}, false);
  in.push_pointer_move({190, 90});
  step();
  step();
  EXPECT_FLOAT_EQ(panel.scale, 0.55f);
  EXPECT_EQ(events.count("reset"), 1);
}

}  // namespace
}  // namespace hs
