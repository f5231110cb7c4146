#pragma once
// The UI toolkit: rect layout on canvases, texts, images, raw images, buttons, sliders,
// and the immediate-mode overlay.
//
// Sections: Canvas · UIRect · graphics (Text, Image, RawImage) · Selectable, Button,
//           Slider · Overlay · UiSystem · lookups (hs::ui::)
//
// Layout. A Canvas lays its children out on a reference resolution (1280 x 720) scaled to
// the window: the scale blends the width and height ratios (match 0 = width, 1 = height).
// UIRect positions are canvas units with the origin at the canvas' bottom left and y up,
// like transforms, so moving an object's local position (a slide-in tween) moves its rect.
// ui::screen_rect() turns a rect into window pixels, origin top left, y down: the space of
// the pointer, the overlay and the renderer.
//
// Draw order is hierarchy order (parents before children, siblings in order, later on top);
// canvases are ordered by sort_order, then by creation. The pointer reaches the top-most
// graphic under it (texts are not hit by default); the button or slider on that object or
// its nearest ancestor takes the press. A button on top that is not interactable swallows
// the press, so nothing hidden under it is clicked by accident.
//
// The overlay is immediate mode: on_overlay hooks call label/box/button/horizontal_slider
// every frame in screen pixels; the calls are recorded as draw commands, complete once
// Engine::frame() returns, for the renderer to draw on top of everything.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/render/draw_types.h"

namespace hs {

struct Picture;  // platform/picture.h

enum class TextAnchor {
  upper_left,
  upper_center,
  upper_right,
  middle_left,
  middle_center,
  middle_right,
  lower_left,
  lower_center,
  lower_right,
};

// ---------------------------------------------------------------------------------------
class Canvas : public Component {
 public:
  int sort_order = 0;
  Vec2 reference_resolution{1280, 720};
  float match_width_or_height = 0.5f;

  // Window pixels per canvas unit.
  float scale_factor() const;
  // The canvas' own size in canvas units (the window size divided by the scale).
  Vec2 size() const;

  void on_create() override;
};

// ---------------------------------------------------------------------------------------
// Where an object sits inside its parent's rect. Anchors are fractions of the parent
// (0,0 bottom left, 1,1 top right); the rect's size is the anchor span plus size_delta;
// its pivot sits anchored_position away from the anchors' point at the same fraction.
class UIRect : public Component {
 public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchored_position{};
  Vec2 size_delta{100, 100};

  // Fills the parent entirely.
  UIRect& stretch();
  // A fixed-size rect whose anchors and pivot sit at `anchor` of the parent.
  UIRect& place(Vec2 anchor, Vec2 position, Vec2 size);

  // In canvas units, y up (see the header comment).
  Rect canvas_rect() const;
};

// ---------------------------------------------------------------------------------------
class Graphic : public Component {
 public:
  Color color = Color::white();
  // Whether the pointer can hit it (and so reach the button it belongs to).
  bool raycast_target = true;
};

// A label. The text may carry size tags: "<size=35>42%</size>".
class Text : public Graphic {
 public:
  Text() { raycast_target = false; }
  explicit Text(std::string t) : Text() { text = std::move(t); }
  std::string text;
  int font_size = 14;
  TextAnchor alignment = TextAnchor::upper_left;
  bool rich_text = true;
  std::string font;  // empty: the game's default font
};

enum class ImageType { simple, filled };
enum class FillMethod { horizontal, vertical, radial_360 };

class Image : public Graphic {
 public:
  std::string sprite;  // picture name; empty draws the colour alone
  ImageType type = ImageType::simple;
  FillMethod fill_method = FillMethod::horizontal;
  int fill_origin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top
  bool fill_clockwise = true;
  bool preserve_aspect = false;
  // A made look without pictures: a frame of `outline_width` canvas units drawn inside the
  // rect, a light band over the upper half (0..1, how light), and a soft dark copy
  // `shadow` units below and right of it. All off by default.
  Color outline = Color::clear();
  float outline_width = 0;
  float shine = 0;
  float shadow = 0;

  float fill_amount() const { return fill_amount_; }
  // Kept within 0..1, so a bar advanced by steps ends on exactly 1.
  void set_fill_amount(float amount);

 private:
  float fill_amount_ = 1.0f;
};

// A picture buffer shown as it is (house-ad pictures).
class RawImage : public Graphic {
 public:
  std::shared_ptr<Picture> texture() const { return texture_; }
  void set_texture(std::shared_ptr<Picture> picture);
  // The renderer uploads the picture again when this changes; call it after writing
  // into a picture that is already shown.
  void mark_texture_changed() { ++revision_; }
  std::uint64_t revision() const { return revision_; }
  Rect uv_rect{0, 0, 1, 1};

 private:
  std::shared_ptr<Picture> texture_;
  std::uint64_t revision_ = 0;
};

// ---------------------------------------------------------------------------------------
struct ColorBlock {
  Color normal = Color::white();
  Color highlighted = Color(0.96f, 0.96f, 0.96f, 1);
  Color pressed = Color(0.78f, 0.78f, 0.78f, 1);
  Color disabled = Color(0.78f, 0.78f, 0.78f, 0.5f);
};

enum class SelectionState { normal, highlighted, pressed, disabled };

// What the pointer can press: buttons and sliders.
class Selectable : public Component {
 public:
  bool interactable = true;
  ColorBlock colors;

  SelectionState state() const;
  // The tint the renderer multiplies into this control's own graphic.
  Color tint() const;
  // Takes presses: interactable, enabled and on an active object.
  bool accepts_pointer() const { return interactable && is_active_and_enabled(); }

 private:
  friend class UiSystem;
  bool hovered_ = false;
  bool held_ = false;
};

class Button : public Selectable {
 public:
  std::vector<std::function<void()>> on_click;
  void add_listener(std::function<void()> listener) { on_click.push_back(std::move(listener)); }
  void remove_all_listeners() { on_click.clear(); }
  // Runs the listeners as a click would. Listeners may add or remove listeners.
  void click();
  // A press and release on a button that does not take presses (it is shown but not
  // interactable) reach these instead: a locked choice can say why it is locked.
  std::vector<std::function<void()>> on_refused_click;
};

enum class SliderDirection { left_to_right, right_to_left, bottom_to_top, top_to_bottom };

class Slider : public Selectable {
 public:
  std::vector<std::function<void(float)>> on_value_changed;
  void add_listener(std::function<void(float)> listener) {
    on_value_changed.push_back(std::move(listener));
  }
  SliderDirection direction = SliderDirection::left_to_right;

  float value() const { return value_; }
  // Clamps to min..max (and rounds for whole numbers); the event fires only when the
  // stored value changes, whoever sets it.
  void set_value(float value);
  void set_value_without_notify(float value);
  float normalized_value() const;
  void set_normalized_value(float t);

  float min_value() const { return min_; }
  float max_value() const { return max_; }
  bool whole_numbers() const { return whole_; }
  // A new range or rounding re-clamps the value, firing the event when that changes it.
  void set_min_value(float v);
  void set_max_value(float v);
  void set_whole_numbers(bool whole);

 private:
  float constrained(float v) const;
  void store(float v, bool notify);
  float value_ = 0, min_ = 0, max_ = 1;
  bool whole_ = false;
};

// ---------------------------------------------------------------------------------------
struct OverlayStyle {
  int font_size = 0;  // 0: the default size
  Color color = Color::white();
  TextAnchor alignment = TextAnchor::upper_left;
  bool word_wrap = false;
};

enum class OverlayCommandKind { label, box, button, slider };

struct OverlayCommand {
  OverlayCommandKind kind;
  Rect rect;  // screen pixels, origin top left
  std::string text;
  OverlayStyle style;
  float value = 0, min = 0, max = 0;  // sliders
  bool hovered = false;
  bool active = false;  // a button held down or a slider being dragged
};

class Overlay {
 public:
  static constexpr int kDefaultFontSize = 14;
  static OverlayStyle label_style() { return {}; }
  static OverlayStyle box_style() { return {0, Color::white(), TextAnchor::upper_center, false}; }
  static OverlayStyle button_style() {
    return {0, Color::white(), TextAnchor::middle_center, false};
  }

  void label(Rect rect, std::string_view text, const OverlayStyle& style = label_style());
  void box(Rect rect, std::string_view text, const OverlayStyle& style = box_style());
  // True in the frame a press that began inside the rect is released inside it.
  bool button(Rect rect, std::string_view text, const OverlayStyle& style = button_style());
  // Returns the value, moved to the pointer while a press that began on it is held.
  float horizontal_slider(Rect rect, float value, float min, float max);

  int screen_width() const;
  int screen_height() const;

  // This frame's commands in call order (later on top).
  const std::vector<OverlayCommand>& commands() const { return commands_; }
  // The first command showing `text`, for tests and the autoplay to aim at.
  const OverlayCommand* find(std::string_view text) const;

  // Frame plumbing, called by the UI system.
  void take_pointer(const Input& input);
  void begin_frame() { commands_.clear(); }

 private:
  struct Click {
    Vec2 down, up;
    bool taken = false;
  };
  std::vector<OverlayCommand> commands_;
  std::vector<Click> clicks_;  // presses released this frame
  Vec2 pointer_;
  bool held_ = false;
  Vec2 press_at_;
  Vec2 release_at_;
  bool pressed_this_frame_ = false;
  bool released_this_frame_ = false;
  Rect drag_rect_;
  bool dragging_ = false;
};

// ---------------------------------------------------------------------------------------
// One drawable UI element in draw order, for the renderer.
struct UiDrawItem {
  const Graphic* graphic = nullptr;
  const Canvas* canvas = nullptr;
  Rect screen_rect;
  Color color;                  // the graphic's colour times its control's tint
  Color tint = Color::white();  // the control's tint alone (frames take it too)
};

class UiSystem final : public EngineSystem {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;

  Overlay& overlay() { return overlay_; }
  Input& input();
  // Everything the canvases show, bottom first.
  std::vector<UiDrawItem> draw_list() const;

  // The pointer is over a control that takes presses, or a press that began on one is still
  // held: game input (fire, look) leaves such a press to the UI. Panels and pictures do not
  // count, so a full-screen HUD backdrop never stops the rifle.
  bool pointer_on_ui() const { return pointer_on_ui_; }
  // A control that takes presses lies top-most at `p` (as the last frame laid them out).
  bool control_at(Vec2 p) const { return selectable_at(p) != nullptr; }

  void on_input(Engine& engine) override;
  void on_render(Engine& engine) override;

 private:
  struct Hit {
    Ref<Component> target;  // the graphic or selectable hit
    Rect rect;
  };
  std::vector<Hit> hit_candidates() const;
  const Hit* hit_at(Vec2 p) const;
  Selectable* selectable_at(Vec2 p) const;
  // The shown but non-interactable button top-most at `p`, or null.
  Button* refusing_button_at(Vec2 p) const;
  void press(Vec2 p);
  void release(Vec2 p);
  void drag(Vec2 p);
  void set_hover(Selectable* s);

  Engine& engine_;
  Overlay overlay_;
  Ref<Selectable> pressed_;
  Ref<Button> refused_;  // pressed while it takes no presses
  Ref<Selectable> hovered_;
  std::vector<Hit> hits_;  // this frame's hit targets, top-most last
  bool pointer_on_ui_ = false;
};

// Registers the UI system (and input before it) once, and gives the engine its overlay.
UiSystem& install_ui(Engine& engine);

namespace ui {
// The window-pixel rect (origin top left) of a UI component's object; empty off-canvas.
Rect screen_rect(const Component& c);
Rect screen_rect(const SceneObject& o);
// The canvas an object is laid out on, or null.
const Canvas* canvas_of(const SceneObject& o);
// Queues a press and release at the centre of the control for the next input step, as a
// player's tap would: it reaches the control only if the control is top-most there.
void click(const Component& c);
void click_at(Vec2 screen_point);
// Everything the canvases show, bottom first.
std::vector<UiDrawItem> draw_list(Engine& engine);
// UiSystem::pointer_on_ui() of the current engine; false without a UI.
bool pointer_on_ui();
// UiSystem::control_at(p) of the current engine; false without a UI.
bool control_at(Vec2 screen_point);
}  // namespace ui

}  // namespace hs
