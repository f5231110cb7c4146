// The settings panel: graphics quality over the engine's levels, the look speed through the
// scope, sound and music, and the volume of each kind of sound (music, the grounds'
// ambience, effects, the menus' clicks), each with its value beside it.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "core/SavedProgress.h"
#include "platform/audio/audio.h"
#include "platform/render/render.h"
#include "scenes/main_menu_parts.h"
#include "scenes/ui_kit.h"
#include "shell/SettingPanel.h"

namespace scenes::main_menu {

namespace kit = ui_kit;

namespace {

std::string percent(float v) {
  return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%";
}

std::string capitals(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A volume slider for one bus, 0..1, showing the bus's volume now; the change is heard at
// once and lasts until the game ends, like the panel's other settings.
hs::Slider& volume_slider(hs::Engine& engine, hs::SceneObject& panel, const char* name,
                          const char* text, hs::AudioBus bus, hs::Vec2 at) {
  kit::label(engine, std::string(name) + "Label", panel, text, {at.x - 170, at.y}, {180, 40}, 22,
             hs::TextAnchor::middle_right);
  hs::Slider& slider = kit::slider(engine, name, panel, {at.x + 20, at.y}, {180, 24}, percent);
  slider.set_min_value(0.0f);
  slider.set_max_value(1.0f);
  slider.set_value_without_notify(hs::audio::bus_volume(bus));
  slider.add_listener([bus](float v) { hs::audio::set_bus_volume(bus, v); });
  return slider;
}

// The music switch silences the music bus and gives back the volume it had; the music
// slider follows, and raising it again means music is wanted.
void wire_music_switch(hs::Button& button, SettingPanel& settings, hs::Slider& music_volume) {
  hs::Ref<hs::Slider> volume(music_volume);
  auto kept = std::make_shared<float>(1.0f);
  kit::on_click<SettingPanel>(button, settings, [volume, kept](SettingPanel& s) {
    s.Musicfun();
    hs::Slider* v = volume.get();
    if (SettingPanel::ismusic) {
      *kept = hs::audio::bus_volume(hs::AudioBus::music);
      if (v) v->set_value(0.0f);
      hs::audio::set_bus_volume(hs::AudioBus::music, 0.0f);
    } else {
      const float back = *kept > 0.0f ? *kept : 1.0f;
      if (v) v->set_value(back);
      hs::audio::set_bus_volume(hs::AudioBus::music, back);
    }
  });
  music_volume.add_listener([](float v) {
    if (v > 0.0f) SettingPanel::ismusic = false;
  });
}

}  // namespace

hs::SceneObject& build_settings_panel(hs::Engine& engine, hs::SceneObject& canvas,
                                      USER_INTERFACE& menu) {
  hs::SceneObject& p =
      kit::panel(engine, "SettingPanel", canvas, false, hs::Color::from_bytes(12, 20, 14, 235));
  SettingPanel& settings = p.add<SettingPanel>();
  kit::card(engine, "Card", p, {0, -10}, {980, 600});
  kit::label(engine, "Title", p, "SETTINGS", kit::clear_of_top_banner({0, 235}, {600, 70}),
             {600, 70}, 48)
      .color = kit::kTitleColour;

  kit::label(engine, "QualityLabel", p, "QUALITY", {-250, 150}, {220, 50}, 28,
             hs::TextAnchor::middle_right);
  hs::Slider& slider = kit::slider(engine, "QualitySlider", p, {0, 150}, {260, 30}, [](float v) {
    const auto& names = hs::quality_names();
    const auto level = static_cast<std::size_t>(std::max(0.0f, v));
    return level < names.size() ? capitals(names[level]) : std::string();
  });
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

  // Look speed through the scope, kept between runs: far shots want a slower hand.
  kit::label(engine, "ZoomSensitivityLabel", p, "ZOOMED LOOK", {-250, 95}, {220, 44}, 26,
             hs::TextAnchor::middle_right);
  hs::Slider& zoom =
      kit::slider(engine, "ZoomSensitivitySlider", p, {0, 95}, {260, 26},
                  [](float v) { return std::to_string(static_cast<int>(std::lround(v))) + "%"; });
  zoom.set_min_value(static_cast<float>(SavedProgress::ZoomSensitivityMin));
  zoom.set_max_value(static_cast<float>(SavedProgress::ZoomSensitivityMax));
  zoom.set_whole_numbers(true);
  zoom.add_listener([ref](float) {
    if (SettingPanel* s = ref.get()) s->ZoomSensitivityFun();
  });
  settings.ZoomSlider = zoom;
  hs::SceneObject& zoom_value = zoom.object().transform().find("Value")->object();
  zoom_value.set_name("ZoomSensitivityValue");
  settings.ZoomSliderValue = *zoom_value.get_component<hs::Text>();
  settings.ShowZoomSensitivity();

  hs::Slider& music =
      volume_slider(engine, p, "MusicVolume", "MUSIC VOL", hs::AudioBus::music, {-230, 35});
  volume_slider(engine, p, "AmbienceVolume", "NATURE VOL", hs::AudioBus::ambience, {250, 35});
  volume_slider(engine, p, "EffectsVolume", "EFFECTS VOL", hs::AudioBus::effects, {-230, -25});
  volume_slider(engine, p, "UiVolume", "MENUS VOL", hs::AudioBus::ui, {250, -25});

  hs::Button& sound = kit::button(engine, "SoundBtn", p, "SOUND", {-150, -110}, {240, 64});
  kit::on_click<SettingPanel>(sound, settings, [](SettingPanel& s) { s.Soundfun(); });
  kit::live_text(*sound.object().transform().find("Text")->object().get_component<hs::Text>(),
                 [] { return SettingPanel::issound ? "SOUND: OFF" : "SOUND: ON"; });
  hs::Button& music_switch = kit::button(engine, "MusicBtn", p, "MUSIC", {150, -110}, {240, 64});
  wire_music_switch(music_switch, settings, music);
  kit::live_text(
      *music_switch.object().transform().find("Text")->object().get_component<hs::Text>(),
      [] { return SettingPanel::ismusic ? "MUSIC: OFF" : "MUSIC: ON"; });
  kit::on_click<USER_INTERFACE>(kit::button(engine, "CloseBtn", p, "CLOSE", {0, -220}), menu,
                                [](USER_INTERFACE& m) { m.settingOFF(); });
  return p;
}

}  // namespace scenes::main_menu
