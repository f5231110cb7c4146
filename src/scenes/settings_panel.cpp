// The settings panel: graphics quality over the engine's levels, sound and music.
#include "platform/render/render.h"
#include "scenes/main_menu_parts.h"
#include "scenes/ui_kit.h"
#include "shell/SettingPanel.h"

namespace scenes::main_menu {

namespace kit = ui_kit;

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

  kit::on_click<SettingPanel>(kit::button(engine, "SoundBtn", p, "SOUND", {-150, -20}), settings,
                              [](SettingPanel& s) { s.Soundfun(); });
  kit::on_click<SettingPanel>(kit::button(engine, "MusicBtn", p, "MUSIC", {150, -20}), settings,
                              [](SettingPanel& s) { s.Musicfun(); });
  kit::on_click<USER_INTERFACE>(kit::button(engine, "CloseBtn", p, "CLOSE", {0, -200}), menu,
                                [](USER_INTERFACE& m) { m.settingOFF(); });
  return p;
}

}  // namespace scenes::main_menu
