// The settings panel: graphics quality over the engine's levels, the look speed through the
// scope, sound and music, and the volume of each kind of sound (music, the grounds' ambience,
// effects, the menus' clicks).
#include <string>

#include "core/SavedProgress.h"
#include "platform/audio/audio.h"
#include "platform/render/render.h"
#include "scenes/main_menu_parts.h"
#include "scenes/ui_kit.h"
#include "shell/SettingPanel.h"

namespace scenes::main_menu {

namespace kit = ui_kit;

// A volume slider for one bus, 0..1, showing the bus's volume now; the change is heard at
// once and lasts until the game ends, like the panel's other settings.
void volume_slider(hs::Engine& engine, hs::SceneObject& panel, const char* name, const char* text,
                   hs::AudioBus bus, hs::Vec2 at) {
  kit::label(engine, std::string(name) + "Label", panel, text, {at.x - 130, at.y}, {200, 40}, 24);
  hs::SceneObject& o = kit::box(engine, name, panel, {at.x + 90, at.y}, {220, 30});
  o.add<hs::Image>().color = hs::Color::from_bytes(70, 70, 70);
  hs::Slider& slider = o.add<hs::Slider>();
  slider.set_min_value(0.0f);
  slider.set_max_value(1.0f);
  slider.set_value_without_notify(hs::audio::bus_volume(bus));
  slider.add_listener([bus](float v) { hs::audio::set_bus_volume(bus, v); });
}

hs::SceneObject& build_settings_panel(hs::Engine& engine, hs::SceneObject& canvas,
                                      USER_INTERFACE& menu) {
  hs::SceneObject& p =
      kit::panel(engine, "SettingPanel", canvas, false, hs::Color::from_bytes(12, 20, 14, 235));
  SettingPanel& settings = p.add<SettingPanel>();
  kit::label(engine, "Title", p, "SETTINGS", {0, 250}, {600, 70}, 48);

  kit::label(engine, "QualityLabel", p, "QUALITY", {-300, 120}, {240, 50}, 30);
  hs::SceneObject& slider_obj = kit::box(engine, "QualitySlider", p, {100, 120}, {400, 40});
  slider_obj.add<hs::Image>().color = hs::Color::from_bytes(70, 70, 70);
  hs::Slider& slider = slider_obj.add<hs::Slider>();
  // The slider spans the engine's levels; whole steps, so each stop is one level.
  slider.set_min_value(0.0f);
  slider.set_max_value(static_cast<float>(hs::quality_names().size() - 1));
  slider.set_whole_numbers(true);
  slider.set_value_without_notify(static_cast<float>(hs::quality_level()));
  hs::Ref<SettingPanel> ref(settings);
  slider.add_listener([ref](float) {
    if (SettingPanel* s = ref.get()) s->QualityFun();
  });
  settings.MySLider = slider;

  volume_slider(engine, p, "MusicVolume", "MUSIC VOL", hs::AudioBus::music, {-250, 55});
  volume_slider(engine, p, "AmbienceVolume", "NATURE VOL", hs::AudioBus::ambience, {250, 55});
  volume_slider(engine, p, "EffectsVolume", "EFFECTS VOL", hs::AudioBus::effects, {-250, -105});
  volume_slider(engine, p, "UiVolume", "MENUS VOL", hs::AudioBus::ui, {250, -105});
  // Look speed through the scope, kept between runs: far shots want a slower hand.
  kit::label(engine, "ZoomSensitivityLabel", p, "ZOOMED LOOK", {-300, 180}, {240, 40}, 26);
  hs::SceneObject& zoom_obj = kit::box(engine, "ZoomSensitivitySlider", p, {100, 180}, {400, 30});
  zoom_obj.add<hs::Image>().color = hs::Color::from_bytes(70, 70, 70);
  hs::Slider& zoom = zoom_obj.add<hs::Slider>();
  zoom.set_min_value(static_cast<float>(SavedProgress::ZoomSensitivityMin));
  zoom.set_max_value(static_cast<float>(SavedProgress::ZoomSensitivityMax));
  zoom.set_whole_numbers(true);
  zoom.add_listener([ref](float) {
    if (SettingPanel* s = ref.get()) s->ZoomSensitivityFun();
  });
  settings.ZoomSlider = zoom;
  settings.ZoomSliderValue =
      kit::label(engine, "ZoomSensitivityValue", p, "", {360, 180}, {110, 40}, 26);
  settings.ShowZoomSensitivity();

  kit::on_click<SettingPanel>(kit::button(engine, "SoundBtn", p, "SOUND", {-150, -20}), settings,
                              [](SettingPanel& s) { s.Soundfun(); });
  kit::on_click<SettingPanel>(kit::button(engine, "MusicBtn", p, "MUSIC", {150, -20}), settings,
                              [](SettingPanel& s) { s.Musicfun(); });
  kit::on_click<USER_INTERFACE>(kit::button(engine, "CloseBtn", p, "CLOSE", {0, -200}), menu,
                                [](USER_INTERFACE& m) { m.settingOFF(); });
  return p;
}

}  // namespace scenes::main_menu
