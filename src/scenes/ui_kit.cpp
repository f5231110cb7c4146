#include "scenes/ui_kit.h"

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

hs::Button& button(hs::Engine& engine, const std::string& name, hs::SceneObject& parent,
                   const std::string& caption, hs::Vec2 pos, hs::Vec2 size, hs::Color color) {
  hs::SceneObject& o = box(engine, name, parent, pos, size);
  o.add<hs::Image>().color = color;
  hs::Button& b = o.add<hs::Button>();
  label(engine, "Text", o, caption, {0, 0}, size, 26);
  return b;
}

hs::Vec2 clear_of_top_banner(hs::Vec2 pos, hs::Vec2 size) {
  if (!hs::is_android()) return pos;
  constexpr float kGap = 6;
  const float top_of_canvas = 360;
  const bool beside = std::abs(pos.x) >= kTopBannerWidth / 2 + size.x / 2;
  const float banner_foot = top_of_canvas - kTopBannerHeight - kGap;
  if (beside || pos.y + size.y / 2 <= banner_foot) return pos;
  return {pos.x, banner_foot - size.y / 2};
}

}  // namespace scenes::ui_kit
