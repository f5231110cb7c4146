/*
 * Builds the scenes' UI objects out of a few layers: box makes a centred rect, label and image put
 * one component on a box, and button, card, slider and lock_icon are assembled from those. Looks
 * that must follow a changing state are handled by small components that run late in each frame
 * and copy the state of a button, slider or callback into colours, positions or text. They reach
 * the button or slider through weak references and do nothing, or show empty text, once it is
 * gone.
 */
#include "scenes/ui_kit.h"

#include <algorithm>
#include <cmath>

#include "platform/render/render.h"
#include "platform/services/device.h"

namespace scenes::ui_kit {

hs::SceneObject& canvas(hs::Engine& engine, const std::string& name, int sort_order) {
  hs::SceneObject& o = engine.create_object(name);
  o.add<hs::Canvas>().sort_order = sort_order;
  return o;
}

hs::SceneObject& menu_camera(hs::Engine& engine, hs::Color background) {
  hs::SceneObject& cam = engine.create_object("Main Camera");
  cam.set_tag("MainCamera");
  hs::Camera& camera = cam.add<hs::Camera>();
  camera.clear_flags = hs::CameraClear::solid_color;
  camera.background = background;
  return cam;
}

hs::SceneObject& panel(hs::Engine& engine, const std::string& name, hs::SceneObject& parent,
                       bool active, hs::Color backdrop) {
  hs::SceneObject& o = engine.create_object(name, &parent);
  o.add<hs::UIRect>().stretch();
  // A fully clear backdrop adds no image at all, which leaves the object free for the caller to
  // add its own, as the splash picture does.
  if (backdrop.a > 0) o.add<hs::Image>().color = backdrop;
  o.set_active(active);
  return o;
}

hs::SceneObject& box(hs::Engine& engine, const std::string& name, hs::SceneObject& parent,
                     hs::Vec2 pos, hs::Vec2 size) {
  hs::SceneObject& o = engine.create_object(name, &parent);
  o.add<hs::UIRect>().place({0.5f, 0.5f}, pos, size);
  return o;
}

hs::Text& label(hs::Engine& engine, const std::string& name, hs::SceneObject& parent,
                const std::string& text, hs::Vec2 pos, hs::Vec2 size, int font_size,
                hs::TextAnchor align) {
  hs::Text& t = box(engine, name, parent, pos, size).add<hs::Text>(text);
  t.font_size = font_size;
  t.alignment = align;
  return t;
}

hs::Image& image(hs::Engine& engine, const std::string& name, hs::SceneObject& parent, hs::Vec2 pos,
                 hs::Vec2 size, hs::Color color, const std::string& sprite) {
  hs::Image& i = box(engine, name, parent, pos, size).add<hs::Image>();
  i.color = color;
  i.sprite = sprite;
  return i;
}

namespace {

// Greys a disabled button's caption with its face; the tint reaches only the face itself.
class CaptionShade : public hs::Component {
 public:
  hs::Ref<hs::Button> button;
  // Written back every frame while the button is not disabled, so a caption colour set directly on
  // the text does not last; change this one instead.
  hs::Color lit = hs::Color::white();
  void on_late_frame() override {
    const hs::Button* b = button.get();
    auto* text = get_component<hs::Text>();
    if (!b || !text) return;
    const bool off = b->state() == hs::SelectionState::disabled;
    text->color = off ? hs::Color(0.62f, 0.62f, 0.6f, 0.8f) : lit;
  }
};

// Moves a slider's fill and knob to its value, however the value was set.
class SliderLook : public hs::Component {
 public:
  hs::Ref<hs::Slider> slider;
  hs::Ref<hs::Image> fill;
  hs::Ref<hs::UIRect> knob;
  float width = 0;
  void on_late_frame() override {
    const hs::Slider* s = slider.get();
    if (!s) return;
    const float t = s->normalized_value();
    if (hs::Image* f = fill.get()) f->set_fill_amount(t);
    // The knob is placed from the track's centre: with width 260 and a value three quarters along,
    // x is -130 + 195 = 65.
    if (hs::UIRect* k = knob.get()) k->anchored_position = {-width / 2 + width * t, 0};
  }
};

}  // namespace

hs::Button& button(hs::Engine& engine, const std::string& name, hs::SceneObject& parent,
                   const std::string& caption, hs::Vec2 pos, hs::Vec2 size, hs::Color color) {
  hs::SceneObject& o = box(engine, name, parent, pos, size);
  hs::Image& face = o.add<hs::Image>();
  face.color = color;
  face.outline = hs::Color::from_bytes(150, 180, 120, 200);
  face.outline_width = 2;
  face.shine = 0.10f;
  face.shadow = 4;
  hs::Button& b = o.add<hs::Button>();
  // Tints stronger than the toolkit's defaults, so hover and press read on a dark face.
  b.colors.highlighted = hs::Color(1.35f, 1.35f, 1.3f, 1);
  b.colors.pressed = hs::Color(0.7f, 0.7f, 0.7f, 1);
  b.colors.disabled = hs::Color(0.55f, 0.55f, 0.55f, 0.8f);
  // The child's name matters: the settings panel finds the caption by "Text" to make it live.
  hs::Text& text = label(engine, "Text", o, caption, {0, 0}, size, 26);
  // This goes on the caption's object, not the button's, because it looks for the text on its own
  // object.
  CaptionShade& shade = text.object().add<CaptionShade>();
  shade.button = b;
  return b;
}

hs::Image& card(hs::Engine& engine, const std::string& name, hs::SceneObject& parent, hs::Vec2 pos,
                hs::Vec2 size, hs::Color face) {
  hs::Image& i = image(engine, name, parent, pos, size, face);
  i.outline = hs::Color::from_bytes(200, 170, 90, 220);
  i.outline_width = 2;
  i.shadow = 8;
  return i;
}

hs::Slider& slider(hs::Engine& engine, const std::string& name, hs::SceneObject& parent,
                   hs::Vec2 pos, hs::Vec2 size, std::function<std::string(float)> readout) {
  hs::SceneObject& o = box(engine, name, parent, pos, size);
  hs::Image& track = o.add<hs::Image>();
  track.color = hs::Color::from_bytes(34, 40, 36);
  track.outline = hs::Color::from_bytes(110, 130, 100, 220);
  track.outline_width = 2;
  hs::Slider& s = o.add<hs::Slider>();
  s.colors.highlighted = hs::Color(1.25f, 1.25f, 1.2f, 1);
  // Six units smaller than the track each way, so a 3-unit rim of the track shows around the fill.
  hs::Image& fill = image(engine, "Fill", o, {0, 0}, {size.x - 6, size.y - 6},
                          hs::Color::from_bytes(200, 160, 60));
  fill.type = hs::ImageType::filled;
  fill.fill_method = hs::FillMethod::horizontal;
  // The fill and the knob are only decoration; the slider itself sits on the track's object, so
  // they must not take the pointer from it.
  fill.raycast_target = false;
  hs::Image& knob =
      image(engine, "Knob", o, {0, 0}, {18, size.y + 14}, hs::Color::from_bytes(240, 236, 220));
  knob.outline = hs::Color::from_bytes(20, 20, 20, 200);
  knob.outline_width = 2;
  knob.raycast_target = false;
  SliderLook& look = o.add<SliderLook>();
  look.slider = s;
  look.fill = fill;
  // The look moves the knob through its rect, which box added beside the image.
  look.knob = *knob.object().get_component<hs::UIRect>();
  look.width = size.x;
  // The label's box is 120 wide and centred 78 past the track's end, so its left edge is 18 past
  // it. The knob reaches 9 past the end at full value, which leaves 9 units between them. The
  // settings panel finds this child by the name "Value".
  hs::Text& value = label(engine, "Value", o, "", {size.x / 2 + 78, 0}, {120, size.y + 10}, 24,
                          hs::TextAnchor::middle_left);
  value.color = hs::Color::from_bytes(240, 210, 120);
  hs::Ref<hs::Slider> ref(s);
  live_text(value, [ref, readout = std::move(readout)] {
    const hs::Slider* sl = ref.get();
    return sl ? readout(sl->value()) : std::string();
  });
  return s;
}

void LiveText::on_late_frame() {
  if (auto* text = get_component<hs::Text>(); text && source) text->text = source();
}

hs::Text& live_text(hs::Text& text, std::function<std::string()> source) {
  text.object().add<LiveText>().source = std::move(source);
  // Fills the text at once rather than waiting for the first late frame. The source must be
  // callable here: this call has no check like the one in on_late_frame, and an empty
  // std::function throws.
  text.text = text.object().get_component<LiveText>()->source();
  return text;
}

hs::SceneObject& lock_icon(hs::Engine& engine, const std::string& name, hs::SceneObject& parent,
                           hs::Vec2 pos, float size, hs::Color colour) {
  hs::SceneObject& o = box(engine, name, parent, pos, {size * 0.8f, size});
  const float body_h = size * 0.55f, body_w = size * 0.8f;
  // The floor of 2 units keeps the bars visible on icons smaller than about 17 units.
  const float bar = std::max(2.0f, size * 0.12f);
  const float shackle_w = size * 0.52f, shackle_h = size * 0.5f;
  // Sinks the legs one bar's depth into the body so no gap shows. With size 100 the body spans -50
  // to 5, the bar is 12 and the legs are centred at 18, so they run from -7 to 43 and meet the top
  // bar, which spans 38 to 50.
  const float shackle_mid = -size / 2 + body_h + shackle_h / 2 - bar;
  const hs::Color dark = hs::Color::from_bytes(30, 26, 16);
  // The shackle's two legs and its top, standing out of the body.
  for (float side : {-1.0f, 1.0f}) {
    // Offset so each leg's outer edge lines up with the end of the top bar: at size 100 the legs
    // sit at x = -20 and 20, 12 wide, and the top is 52 wide.
    image(engine, "Shackle", o, {side * (shackle_w - bar) / 2, shackle_mid}, {bar, shackle_h},
          colour)
        .raycast_target = false;
  }
  image(engine, "ShackleTop", o, {0, size / 2 - bar / 2}, {shackle_w, bar}, colour).raycast_target =
      false;
  hs::Image& body = image(engine, "Body", o, {0, -size / 2 + body_h / 2}, {body_w, body_h}, colour);
  body.outline = dark;
  body.outline_width = std::max(1.0f, size * 0.04f);
  body.shine = 0.15f;
  body.raycast_target = false;
  image(engine, "Keyhole", o, {0, -size / 2 + body_h * 0.45f}, {bar * 0.8f, body_h * 0.38f}, dark)
      .raycast_target = false;
  return o;
}

hs::Vec2 clear_of_top_banner(hs::Vec2 pos, hs::Vec2 size) {
  if (!hs::is_android()) return pos;
  constexpr float kGap = 6;
  // Half of the 720-unit reference height, because positions are measured from the centre.
  const float top_of_canvas = 360;
  // Half widths are added, so a 600-wide title counts as beside the banner only from 160 + 300 =
  // 460 units off centre; edges that just touch count as clear.
  const bool beside = std::abs(pos.x) >= kTopBannerWidth / 2 + size.x / 2;
  const float banner_foot = top_of_canvas - kTopBannerHeight - kGap;
  if (beside || pos.y + size.y / 2 <= banner_foot) return pos;
  // Moves the box down until its top edge meets the banner's foot at 360 - 50 - 6 = 304. A 70-high
  // title at y = 300 would reach 335, so it goes to 269; one at 235 reaches 270 and stays.
  return {pos.x, banner_foot - size.y / 2};
}

}  // namespace scenes::ui_kit
