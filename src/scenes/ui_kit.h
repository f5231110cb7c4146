#pragma once
// Building blocks for the scenes' UI: canvases, panels, labels, images and buttons laid
// out in canvas units (1280 x 720 reference, origin bottom left), and click bindings that
// call a component through a weak reference, so a click never reaches a destroyed one.
#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace scenes::ui_kit {

// The menus' gold for titles and values.
inline const hs::Color kTitleColour = hs::Color::from_bytes(240, 200, 90);

hs::SceneObject& canvas(hs::Engine& engine, const std::string& name, int sort_order = 0);
// The scene's main camera, clearing to `background` behind the canvases.
hs::SceneObject& menu_camera(hs::Engine& engine, hs::Color background);
// A full-size panel under `parent`, with an optional backdrop colour.
hs::SceneObject& panel(hs::Engine& engine, const std::string& name, hs::SceneObject& parent,
                       bool active = true, hs::Color backdrop = hs::Color::clear());
// A rect of `size` centred `pos` away from the parent's centre.
hs::SceneObject& box(hs::Engine& engine, const std::string& name, hs::SceneObject& parent,
                     hs::Vec2 pos, hs::Vec2 size);
hs::Text& label(hs::Engine& engine, const std::string& name, hs::SceneObject& parent,
                const std::string& text, hs::Vec2 pos, hs::Vec2 size, int font_size = 28,
                hs::TextAnchor align = hs::TextAnchor::middle_center);
hs::Image& image(hs::Engine& engine, const std::string& name, hs::SceneObject& parent, hs::Vec2 pos,
                 hs::Vec2 size, hs::Color color = hs::Color::white(),
                 const std::string& sprite = "");
// A button with a framed face and a caption child named "Text". Its face lightens under
// the pointer, darkens while held and greys out with its caption when not interactable.
hs::Button& button(hs::Engine& engine, const std::string& name, hs::SceneObject& parent,
                   const std::string& caption, hs::Vec2 pos, hs::Vec2 size = {220, 64},
                   hs::Color color = hs::Color::from_bytes(58, 86, 52));

// A framed card with a drop shadow: the backdrop of a dialog or a shop card.
hs::Image& card(hs::Engine& engine, const std::string& name, hs::SceneObject& parent, hs::Vec2 pos,
                hs::Vec2 size, hs::Color face = hs::Color::from_bytes(18, 30, 21, 245));

// A horizontal slider with a track, a fill up to the value, a knob, and a label at its right
// that `readout` keeps showing the value in words ("HIGH", "80%").
hs::Slider& slider(hs::Engine& engine, const std::string& name, hs::SceneObject& parent,
                   hs::Vec2 pos, hs::Vec2 size, std::function<std::string(float)> readout);

// Keeps a text showing what `source` says, every frame: a value that others change (the
// settings' sound state, a button's caption) is never shown stale.
class LiveText : public hs::Component {
 public:
  std::function<std::string()> source;
  void on_late_frame() override;
};
hs::Text& live_text(hs::Text& text, std::function<std::string()> source);

// A padlock drawn from plain shapes (shackle and body), `size` units tall, centred at `pos`.
hs::SceneObject& lock_icon(hs::Engine& engine, const std::string& name, hs::SceneObject& parent,
                           hs::Vec2 pos, float size,
                           hs::Color colour = hs::Color::from_bytes(236, 200, 96));

// On a phone a banner can sit at the top centre (320 x 50 units, scaled as the canvas is):
// a title placed `pos` from a full-size panel's centre moves down just below it. Elsewhere,
// or where it does not meet that place, the position stays.
inline constexpr float kTopBannerWidth = 320, kTopBannerHeight = 50;
hs::Vec2 clear_of_top_banner(hs::Vec2 pos, hs::Vec2 size);

// Calls `fn(component)` on click while the component exists.
template <class T>
void on_click(hs::Button& button, T& component, std::function<void(T&)> fn) {
  hs::Ref<T> ref(component);
  button.add_listener([ref, fn = std::move(fn)] {
    if (T* c = ref.get()) fn(*c);
  });
}

}  // namespace scenes::ui_kit
