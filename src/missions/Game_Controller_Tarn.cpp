#include "missions/Game_Controller_Tarn.h"

#include <optional>

#include "core/Instance.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "shell/LevelSelection_Tarn.h"
#include "shell/SceneRefs.h"

namespace {

struct EnvironmentLook {
  bool show_snow;
  std::optional<bool> show_rain;  // unset: left as it is
  std::optional<bool> fog;        // unset: the scene's own fog switch stays
  float fog_density;
  hs::Color fog_color;
};

const EnvironmentLook kLooks[] = {
    {true, std::nullopt, true, 0.013f, hs::Color::from_bytes(152, 152, 152, 255)},
    {false, true, std::nullopt, 0.008f, hs::Color::from_bytes(131, 166, 81, 255)},
    {false, std::nullopt, true, 0.008f, hs::Color::from_bytes(198, 164, 89, 255)},
};

}  // namespace

void Game_Controller_Tarn::on_create() {
  instance = hs::Ref<Game_Controller_Tarn>(this);
  ApplyEnvironment(LevelSelection_Tarn::mymode);
}

void Game_Controller_Tarn::ApplyEnvironment(int mode) {
  if (mode < 0 || mode > 2) return;
  const EnvironmentLook& look = kLooks[mode];
  // Forest shows the rain before it hides the snow; the others only touch the snow.
  if (look.show_rain) shell::SetShown(Raining, *look.show_rain);
  shell::SetShown(Snowfalling, look.show_snow);

  hs::RenderSettings& rs = hs::render_settings();
  if (look.fog) rs.fog = *look.fog;
  rs.fog_density = look.fog_density;
  rs.fog_color = look.fog_color;
  if (static_cast<size_t>(mode) < skyboxes.size()) rs.skybox = skyboxes[mode];

  if (GamePlay_UI_Handler_Tarn* hud = Live(GamePlay_UI_Handler_Tarn::instance)) {
    shell::SetShown(hud->SNOWENVIR, mode == 0);
    shell::SetShown(hud->FORESTENVIR, mode == 1);
    shell::SetShown(hud->DESERTENVIR, mode == 2);
  }
}
