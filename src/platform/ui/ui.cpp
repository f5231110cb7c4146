/*
 * Lays out objects from parent to child in canvas units, converts the rects to window pixels, and
 * uses one walk for both the draw list and the hit list, so whatever is drawn last is hit first.
 * In each input step the UI system takes a snapshot of the hit rects, plays the pointer events
 * against it as presses and releases, moves a held slider, updates the hover and then passes the
 * same input to the overlay. Listeners can change the scene, so the snapshot is rebuilt after they
 * run. The overlay keeps its own press state and records commands until the render hook empties
 * them.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/screen.h"

namespace hs {
namespace {

// A canvas' own rect: the whole window, in canvas units.
Rect canvas_frame(const Canvas& c) {
  const Vec2 s = c.size();
  return {0, 0, s.x, s.y};
}

// The rect an object occupies inside its parent's rect (canvas units, y up). Objects
// without a UIRect take their parent's rect, so plain grouping objects change nothing.
Rect child_rect(const SceneObject& o, const Rect& parent) {
  const UIRect* r = o.get_component<UIRect>();
  if (!r) return parent;
  const Vec2 amin{parent.x + r->anchor_min.x * parent.width,
                  parent.y + r->anchor_min.y * parent.height};
  const Vec2 amax{parent.x + r->anchor_max.x * parent.width,
                  parent.y + r->anchor_max.y * parent.height};
  const Vec3 scale = o.transform().local_scale();
  const Vec3 offset = o.transform().local_position();
  const Vec2 size{(amax.x - amin.x + r->size_delta.x) * scale.x,
                  (amax.y - amin.y + r->size_delta.y) * scale.y};
  // The pivot point is fixed first and the scaled size is spread around it, so scaling grows a
  // rect about its pivot. In a 1280 x 720 parent, anchors and pivot (1,1), position (-10,-10) and
  // size 100 x 50 put the pivot at (1270,710) and the corner at (1170,660); with scale 2 the
  // corner moves to (1070,610). Children receive the scaled rect as their parent, but their own
  // size_delta is not multiplied by this scale.
  const Vec2 pivot_at{amin.x + (amax.x - amin.x) * r->pivot.x + r->anchored_position.x + offset.x,
                      amin.y + (amax.y - amin.y) * r->pivot.y + r->anchored_position.y + offset.y};
  return {pivot_at.x - r->pivot.x * size.x, pivot_at.y - r->pivot.y * size.y, size.x, size.y};
}

// Layout of one object found by walking up to its canvas.
bool layout(const SceneObject& o, Rect& rect, const Canvas*& canvas) {
  if (const Canvas* c = o.get_component<Canvas>()) {
    canvas = c;
    rect = canvas_frame(*c);
    return true;
  }
  const SceneObject* parent = o.parent_object();
  if (!parent) return false;
  Rect parent_rect;
  if (!layout(*parent, parent_rect, canvas)) return false;
  rect = child_rect(o, parent_rect);
  return true;
}

// A canvas' scale and height, worked out once per walk rather than once per object.
struct CanvasScale {
  float scale;
  float height;  // canvas units
  explicit CanvasScale(const Canvas& c) : scale(c.scale_factor()), height(c.size().y) {}
};

Rect to_screen(const Rect& r, const CanvasScale& c) {
  // Flips y: with height 720, a rect at y 660 and 50 high has its top 10 units below the window's
  // top edge, which is 15 pixels at scale 1.5.
  const float top = c.height - (r.y + r.height);
  return {r.x * c.scale, top * c.scale, r.width * c.scale, r.height * c.scale};
}
Rect to_screen(const Rect& r, const Canvas& c) {
  return to_screen(r, CanvasScale(c));
}

bool under_another_canvas(const SceneObject& o) {
  for (const SceneObject* p = o.parent_object(); p; p = p->parent_object())
    if (p->get_component<Canvas>()) return true;
  return false;
}

// Root canvases in draw order.
std::vector<Canvas*> root_canvases(const Engine& engine) {
  std::vector<Canvas*> roots;
  for (Canvas* c : engine.find_components<Canvas>())
    if (c->is_active_and_enabled() && !under_another_canvas(c->object())) roots.push_back(c);
  // The sort must be stable: canvases with equal sort_order keep the order in which the engine
  // listed them.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
  return roots;
}

// Visits every active object on the canvases in draw order with its screen rect.
template <class Visit>
void walk_canvas(SceneObject& o, const Rect& parent, const Canvas& canvas, const CanvasScale& scale,
                 bool is_root, Visit& visit) {
  // Returning here drops the whole subtree, so children of a hidden object are neither drawn nor
  // hit.
  if (!o.active_in_hierarchy() || o.destroy_pending()) return;
  // The root already has the full canvas frame; a UIRect on the canvas object itself is not
  // applied in this walk.
  const Rect rect = is_root ? parent : child_rect(o, parent);
  visit(o, to_screen(rect, scale), canvas);
  // Visits only read, so the children list stays as it is while we walk it.
  const auto& children = o.transform().children();
  for (size_t i = 0; i < children.size(); ++i)
    walk_canvas(*children[i], rect, canvas, scale, false, visit);
}

template <class Visit>
void walk_all(const Engine& engine, Visit visit) {
  for (Canvas* c : root_canvases(engine))
    walk_canvas(c->object(), canvas_frame(*c), *c, CanvasScale(*c), true, visit);
}

// Looks only at the object itself, so a label that is a child of a button keeps its own colour
// when the button is pressed.
Color tint_for(const SceneObject& o) {
  const Selectable* s = o.get_component<Selectable>();
  return s && s->enabled() ? s->tint() : Color::white();
}

}  // namespace

// Canvas ---------------------------------------------------------------------------------
float Canvas::scale_factor() const {
  const float w = static_cast<float>(screen().width), h = static_cast<float>(screen().height);
  if (reference_resolution.x <= 0 || reference_resolution.y <= 0) return 1.0f;
  // Blending in log space keeps the result between the two ratios for any match value.
  const float lw = std::log2(w / reference_resolution.x),
              lh = std::log2(h / reference_resolution.y);
  return std::exp2(lerp(lw, lh, clamp01(match_width_or_height)));
}

Vec2 Canvas::size() const {
  const float s = scale_factor();
  return {static_cast<float>(screen().width) / s, static_cast<float>(screen().height) / s};
}

// A canvas brings the UI system with it, so scenes work whoever built the engine.
void Canvas::on_create() {
  install_ui(engine());
}

// UIRect ---------------------------------------------------------------------------------
UIRect& UIRect::stretch() {
  anchor_min = {0, 0};
  anchor_max = {1, 1};
  size_delta = {0, 0};
  anchored_position = {0, 0};
  return *this;
}

UIRect& UIRect::place(Vec2 anchor, Vec2 position, Vec2 size) {
  // With the pivot on the anchor, `position` is the gap between that point of the parent and the
  // same point of the rect: anchor (1,1) with (-10,-10) insets the top right corner by 10 units.
  anchor_min = anchor_max = pivot = anchor;
  anchored_position = position;
  size_delta = size;
  return *this;
}

Rect UIRect::canvas_rect() const {
  Rect r;
  const Canvas* c = nullptr;
  return layout(object(), r, c) ? r : Rect{};
}

// Graphics -------------------------------------------------------------------------------
void Image::set_fill_amount(float amount) {
  // NaN is caught before the clamp because comparisons with it are false, so clamping need not
  // remove it.
  fill_amount_ = std::isnan(amount) ? 0.0f : clamp01(amount);
}

void RawImage::set_texture(std::shared_ptr<Picture> picture) {
  texture_ = std::move(picture);
  // Counts up even when the same picture is set again, so the renderer uploads it anew.
  ++revision_;
}

// Selectables ----------------------------------------------------------------------------
SelectionState Selectable::state() const {
  // The order is the priority: disabled hides a press, and a press hides hovering. A held control
  // stays pressed even when the pointer has moved off it.
  if (!interactable) return SelectionState::disabled;
  if (held_) return SelectionState::pressed;
  if (hovered_) return SelectionState::highlighted;
  return SelectionState::normal;
}

Color Selectable::tint() const {
  switch (state()) {
    case SelectionState::disabled:
      return colors.disabled;
    case SelectionState::pressed:
      return colors.pressed;
    case SelectionState::highlighted:
      return colors.highlighted;
    case SelectionState::normal:
      break;
  }
  return colors.normal;
}

void Button::click() {
  // Iterates over a copy, since changing the vector would invalidate the loop. A listener added
  // during the click first runs on the next one, and one removed during it still runs this time.
  const auto listeners = on_click;
  for (const auto& l : listeners)
    if (l) l();
}

float Slider::constrained(float v) const {
  // The bounds may be reversed, so they are sorted before clamping. NaN becomes the lower bound;
  // if stored, it would never equal itself and would raise the event on each store.
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  if (std::isnan(v)) v = lo;
  v = clamp(v, lo, hi);
  return whole_ ? std::round(v) : v;
}

void Slider::store(float v, bool notify) {
  v = constrained(v);
  // Besides avoiding repeated events, this ends the recursion when a listener sets the value it
  // was just given.
  if (v == value_) return;
  value_ = v;
  if (!notify) return;
  const auto listeners = on_value_changed;
  // Passes the current value, so if one listener stores another number, the listeners after it
  // receive the newer one.
  for (const auto& l : listeners)
    if (l) l(value_);
}

void Slider::set_value(float v) {
  store(v, true);
}
void Slider::set_value_without_notify(float v) {
  store(v, false);
}

float Slider::normalized_value() const {
  // Equal bounds would divide by zero. Reversed bounds work: with min 10 and max 0, a value of 7.5
  // gives 0.25, and set_normalized_value(0.25) returns to 7.5.
  return max_ == min_ ? 0.0f : (value_ - min_) / (max_ - min_);
}
void Slider::set_normalized_value(float t) {
  set_value(lerp(min_, max_, clamp01(t)));
}

void Slider::set_min_value(float v) {
  // The value is clamped at once against the other, still old bound. Moving 0..1 to 5..10 with
  // value 0.5 stores 1 after set_min_value(5) and 5 after set_max_value(10), raising the event
  // twice.
  min_ = v;
  store(value_, true);
}
void Slider::set_max_value(float v) {
  max_ = v;
  store(value_, true);
}
void Slider::set_whole_numbers(bool whole) {
  whole_ = whole;
  store(value_, true);
}

// Overlay --------------------------------------------------------------------------------
int Overlay::screen_width() const {
  return screen().width;
}
int Overlay::screen_height() const {
  return screen().height;
}

void Overlay::take_pointer(const Input& input) {
  clicks_.clear();
  pressed_this_frame_ = released_this_frame_ = false;
  // A drag outlives its release until the next call, which lets horizontal_slider apply the
  // release position in the frame of the release.
  if (!held_) dragging_ = false;
  for (const PointerEvent& e : input.pointer_events()) {
    if (e.down) {
      held_ = true;
      press_at_ = e.position;
      pressed_this_frame_ = true;
      dragging_ = false;
    } else if (held_) {
      held_ = false;
      released_this_frame_ = true;
      release_at_ = e.position;
      clicks_.push_back({press_at_, e.position});
    }
  }
  pointer_ = input.pointer_position();
}

void Overlay::label(Rect rect, std::string_view text, const OverlayStyle& style) {
  commands_.push_back({OverlayCommandKind::label, rect, std::string(text), style});
}

void Overlay::box(Rect rect, std::string_view text, const OverlayStyle& style) {
  commands_.push_back({OverlayCommandKind::box, rect, std::string(text), style});
}

bool Overlay::button(Rect rect, std::string_view text, const OverlayStyle& style) {
  bool clicked = false;
  // Takes at most one click per call: two taps on this button in one frame return true once.
  for (Click& c : clicks_) {
    if (!c.taken && rect.contains(c.down) && rect.contains(c.up)) {
      c.taken = clicked = true;  // one press clicks one button, even where buttons overlap
      break;
    }
  }
  OverlayCommand cmd{OverlayCommandKind::button, rect, std::string(text), style};
  cmd.hovered = rect.contains(pointer_);
  cmd.active = held_ && rect.contains(press_at_);
  commands_.push_back(std::move(cmd));
  return clicked;
}

float Overlay::horizontal_slider(Rect rect, float value, float min, float max) {
  if (pressed_this_frame_ && rect.contains(press_at_)) {
    dragging_ = true;
    drag_rect_ = rect;
  }
  // Immediate-mode sliders have no identity, so the rect stands for the slider. One drawn at
  // another rect in the next frame no longer follows the drag.
  const bool dragging_this = dragging_ && drag_rect_ == rect;
  if (dragging_this && rect.width > 0) {
    // A drag ends where the press was let go, whatever the pointer did afterwards.
    const Vec2 at = held_ || !released_this_frame_ ? pointer_ : release_at_;
    // With x 100 and width 200, a pointer at 150 gives t 0.25, which is 2.5 on a range of 0 to 10.
    // Positions past either end stay at that end.
    const float t = clamp01((at.x - rect.x) / rect.width);
    value = lerp(min, max, t);
  }
  OverlayCommand cmd{OverlayCommandKind::slider, rect, {}, {}};
  cmd.value = value;
  cmd.min = min;
  cmd.max = max;
  cmd.hovered = rect.contains(pointer_);
  cmd.active = dragging_this && held_;
  commands_.push_back(std::move(cmd));
  return value;
}

// The pointer refers into the command list, so it must not be kept once another command is
// recorded or the list is cleared.
const OverlayCommand* Overlay::find(std::string_view text) const {
  for (const auto& c : commands_)
    if (c.text == text) return &c;
  return nullptr;
}

// UiSystem -------------------------------------------------------------------------------
UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  engine.set_overlay(&overlay_);
}

Input& UiSystem::input() {
  return install_input(engine_);
}

UiSystem::~UiSystem() {
  // Unhooks the overlay only if it is still the registered one, leaving a replacement in place.
  if (engine_.overlay() == &overlay_) engine_.set_overlay(nullptr);
}

std::vector<UiDrawItem> UiSystem::draw_list() const {
  std::vector<UiDrawItem> items;
  walk_all(engine_, [&](SceneObject& o, const Rect& rect, const Canvas& canvas) {
    for (const auto& c : o.components())
      if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->enabled())
        items.push_back({g, &canvas, rect, g->color * tint_for(o), tint_for(o)});
  });
  return items;
}

std::vector<UiSystem::Hit> UiSystem::hit_candidates() const {
  std::vector<Hit> hits;
  walk_all(engine_, [&](SceneObject& o, const Rect& rect, const Canvas&) {
    for (const auto& c : o.components()) {
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && g->raycast_target) {
        hits.push_back({g, rect});
        // Leaves only the visitor, so an object adds one hit at most while the walk still goes on
        // to its children.
        return;
      }
    }
    // A control with no graphic of its own is hit by its rect.
    if (Selectable* s = o.get_component<Selectable>(); s && s->enabled()) hits.push_back({s, rect});
  });
  return hits;
}

// The hits are stored in draw order, so the search runs backwards. The result points into hits_
// and is invalid once that list is rebuilt.
const UiSystem::Hit* UiSystem::hit_at(Vec2 p) const {
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
    if (it->rect.contains(p)) return &*it;
  return nullptr;
}

Selectable* UiSystem::selectable_at(Vec2 p) const {
  // The top-most thing under the pointer decides; whatever lies below it is covered.
  const Hit* hit = hit_at(p);
  if (!hit) return nullptr;
  Component* target = hit->target.get();
  // The target may be gone since the snapshot was taken; the point then counts as having no
  // control, and hits below are not tried.
  if (!target) return nullptr;
  Selectable* s = target->object().get_component_in_parent<Selectable>();
  return s && s->accepts_pointer() ? s : nullptr;
}

Button* UiSystem::refusing_button_at(Vec2 p) const {
  const Hit* hit = hit_at(p);
  Component* target = hit ? hit->target.get() : nullptr;
  if (!target) return nullptr;
  auto* b = dynamic_cast<Button*>(target->object().get_component_in_parent<Selectable>());
  return b && !b->interactable && b->is_active_and_enabled() ? b : nullptr;
}

void UiSystem::press(Vec2 p) {
  // A new press while another control is held drops the old one without a click.
  if (Selectable* old = pressed_.get()) old->held_ = false;
  Selectable* s = selectable_at(p);
  pressed_ = s;
  // Either pressed_ or refused_ is set by a press, never both, so a release acts on one of them at
  // most.
  refused_ = s ? nullptr : refusing_button_at(p);
  if (!s) return;
  s->held_ = true;
  // A slider jumps to the pressed position at once, without waiting for a move.
  if (dynamic_cast<Slider*>(s)) drag(p);
}

void UiSystem::release(Vec2 p) {
  Selectable* s = pressed_.get();
  pressed_.reset();
  // As with a normal click, the release must land on the button that was pressed, and it must
  // still be refusing.
  if (Button* refused = refused_.get(); refused && refusing_button_at(p) == refused) {
    refused_.reset();
    // Copied: a listener may change the list.
    const auto listeners = refused->on_refused_click;
    for (const auto& listener : listeners) listener();
    hits_ = hit_candidates();
  }
  refused_.reset();
  if (!s) return;
  // Cleared before the click, so a listener reading state() does not find this control still
  // pressed.
  s->held_ = false;
  if (dynamic_cast<Slider*>(s)) {
    drag(p);
    return;
  }
  // A click needs the release on the same control it was pressed on, and the control must
  // still take presses (a listener of another control may have switched it off).
  if (auto* b = dynamic_cast<Button*>(s); b && selectable_at(p) == b) {
    b->click();
    hits_ = hit_candidates();  // listeners show and hide panels
  }
}

void UiSystem::drag(Vec2 p) {
  auto* slider = dynamic_cast<Slider*>(pressed_.get());
  // Tested on each move, because a slider can be switched off in the middle of a drag.
  if (!slider || !slider->accepts_pointer()) return;
  const Rect r = ui::screen_rect(*slider);
  float t = 0;
  switch (slider->direction) {
    case SliderDirection::left_to_right:
      t = r.width > 0 ? (p.x - r.x) / r.width : 0;
      break;
    case SliderDirection::right_to_left:
      t = r.width > 0 ? (r.x_max() - p.x) / r.width : 0;
      break;
    case SliderDirection::bottom_to_top:
      // Screen y grows downwards, so upward sliders measure from the bottom edge: y 100, height
      // 200 and a pointer at 150 give (300 - 150) / 200 = 0.75. Values outside 0..1 are clamped by
      // set_normalized_value.
      t = r.height > 0 ? (r.y_max() - p.y) / r.height : 0;
      break;
    case SliderDirection::top_to_bottom:
      t = r.height > 0 ? (p.y - r.y) / r.height : 0;
      break;
  }
  slider->set_normalized_value(t);
}

void UiSystem::set_hover(Selectable* s) {
  if (Selectable* old = hovered_.get(); old && old != s) old->hovered_ = false;
  hovered_ = s;
  if (s) s->hovered_ = true;
}

void UiSystem::on_input(Engine& engine) {
  Input& in = install_input(engine);
  // Must come before the events, since press and release look up their targets in this list.
  hits_ = hit_candidates();
  // A tap that a control took in this frame stays the UI's for the frame, even when its
  // listener covered the control with a panel: the same tap must not also fire the rifle.
  bool took_press = false;
  for (const PointerEvent& e : in.pointer_events()) {
    if (e.down) {
      press(e.position);
      // Remembered separately because a press and release in the same frame leave pressed_ empty
      // by the end of the loop.
      took_press = took_press || pressed_;
    } else {
      release(e.position);
    }
  }
  // Follows pointer movement, which brings no press or release event, while the control is still
  // held.
  if (pressed_ && in.get_mouse_button(0)) drag(in.pointer_position());
  // Runs after the events, so the hover reflects panels that listeners have just opened or closed.
  set_hover(selectable_at(in.pointer_position()));
  pointer_on_ui_ = pressed_ || hovered_ || took_press;
  overlay_.take_pointer(in);
}

void UiSystem::on_render(Engine&) {
  overlay_.begin_frame();
}

UiSystem& install_ui(Engine& engine) {
  install_input(engine);
  // Every canvas calls this on creation, so an existing system is returned instead of adding a
  // second.
  if (UiSystem* existing = engine.system<UiSystem>()) return *existing;
  return engine.add_system(std::make_unique<UiSystem>(engine));
}

// Lookups --------------------------------------------------------------------------------
namespace ui {

Rect screen_rect(const SceneObject& o) {
  Rect r;
  const Canvas* c = nullptr;
  return layout(o, r, c) ? to_screen(r, *c) : Rect{};
}

Rect screen_rect(const Component& c) {
  return screen_rect(c.object());
}

const Canvas* canvas_of(const SceneObject& o) {
  Rect r;
  const Canvas* c = nullptr;
  return layout(o, r, c) ? c : nullptr;
}

void click_at(Vec2 p) {
  // Uses the current engine without asking has_current(), so one must be current when this is
  // called.
  Input& in = install_ui(Engine::current()).input();
  in.push_pointer(p, true);
  in.push_pointer(p, false);
}

void click(const Component& c) {
  // Off a canvas the rect is empty, and a tap at its centre could hit an unrelated control.
  if (!canvas_of(c.object())) {
    log_warning("ui: cannot click \"" + c.name() + "\", it is not on a canvas");
    return;
  }
  click_at(screen_rect(c).center());
}

std::vector<UiDrawItem> draw_list(Engine& engine) {
  return install_ui(engine).draw_list();
}

bool control_at(Vec2 p) {
  if (!Engine::has_current()) return false;
  // Looks the system up instead of installing it, so asking the question never adds a UI to an
  // engine.
  const UiSystem* ui = Engine::current().system<UiSystem>();
  return ui && ui->control_at(p);
}

bool pointer_on_ui() {
  if (!Engine::has_current()) return false;
  const UiSystem* ui = Engine::current().system<UiSystem>();
  return ui && ui->pointer_on_ui();
}

}  // namespace ui
}  // namespace hs
