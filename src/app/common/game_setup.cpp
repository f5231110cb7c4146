#include "app/common/game_setup.h"

#include <chrono>
#include <cstdlib>

#include "core/GlobalScripts.h"
#include "core/MissionTable.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "platform/ad_sdk/ad_sdk.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/run_state.h"
#include "platform/services/device.h"
#include "platform/services/files.h"
#include "platform/ui/ui.h"
#include "scenes/scenes.h"
#include "shell/Guns_Selection_Tarn.h"
#include "shell/LevelSelection_Tarn.h"
#include "shell/SettingPanel.h"

namespace hs::app {

std::string prepare_run(Options& options) {
  reset_run_state();
  if (!options.seed_given) {
    options.seed = static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffffffffULL);
  }
  random::seed(options.seed);
  SettingPanel::showFps = options.fps_overlay;
  log_info("seed: " + std::to_string(options.seed));
  if (!options.data_dir.empty()) set_data_dir(options.data_dir);
  // Without its missions there is nothing to play: stop here, naming the file and line,
  // rather than start a game whose every mission is missing.
  if (const auto missions = MissionTable::Load(); !missions)
    return "the mission table cannot be used: " + missions.error;
  return prepare_device(options);
}

std::string prepare_device(const Options& options) {
  if (!options.platform.empty() && !set_platform_kind_from_option(options.platform)) {
    return "--platform: desktop or android, not " + options.platform;
  }
  android::set_installed_packages(options.installed_packages);
  if (!options.ad_sandbox.empty()) {
    const ads::SandboxSettingsResult sandbox =
        ads::sandbox_settings_from_option(options.ad_sandbox);
    if (!sandbox.ok) return "--ad-sandbox: " + sandbox.error;
    ads::install_backend(std::make_shared<ads::AdSandbox>(sandbox.settings));
  }
  // Only a played window opens links in the desktop's browser; headless runs and tests
  // record them.
  const bool interactive =
      !options.headless && has_display() && std::getenv("HUNTSCOPE_TEST") == nullptr;
  set_uri_launcher(interactive ? xdg_open_launcher() : nullptr);
  return {};
}

std::unique_ptr<Engine> create_game_engine(const Options& options) {
  auto engine = std::make_unique<Engine>();
  install_facilities(*engine, options);
  engine->set_build_list(scenes::build_list());
  return engine;
}

void apply_cross_scene_options(const Options& options) {
  if (options.mission) GlobalScripts::CurrLevelIndex = *options.mission;
  if (options.environment) LevelSelection_Tarn::mymode = *options.environment;
  if (options.rifle) Guns_Selection_Tarn::g_no = *options.rifle;
}

bool load_first_scene(Engine& engine, const Options& options) {
  if (!options.model.empty()) {
    scenes::viewer_model() = options.model;
    if (options.scene.empty()) {
      engine.load_scene_now(scenes::kModelViewerName);
      return true;
    }
  }
  if (options.scene.empty()) {
    engine.load_scene_now(engine.scene_name_at(0));
    return true;
  }
  if (engine.build_index_of(options.scene) < 0) {
    log_error("--scene: no scene named '" + quote_input(options.scene) + "' in the build list");
    return false;
  }
  apply_cross_scene_options(options);
  engine.load_scene_now(options.scene);
  return true;
}

namespace {
// The briefing already confirmed; a reloaded scene brings a new one.
RunValue<Ref<GamePlay_UI_Handler_Tarn>> g_confirmed{nullptr};
}  // namespace

void press_briefing_ok() {
  Ref<GamePlay_UI_Handler_Tarn>& confirmed = g_confirmed.ref();
  GamePlay_UI_Handler_Tarn* hud = GamePlay_UI_Handler_Tarn::instance.get().get();
  // Once its first frame has written the briefing.
  if (!hud || !hud->started() || confirmed.get() == hud) return;
  SceneObject* panel = hud->ObjectivePanel.get();
  if (!panel || !panel->active_in_hierarchy()) return;
  // Pressed as a player would: a tap on the panel's OK button.
  if (Transform* ok = panel->transform().find("OK"))
    if (auto* button = ok->object().get_component<Button>()) {
      ui::click(*button);
      confirmed = Ref<GamePlay_UI_Handler_Tarn>(hud);
    }
}

namespace {
// Frames between two taps: long enough for a panel to open and a card to slide in.
constexpr int kFramesBetweenTaps = 20;
RunValue<int> g_frames_since_tap{kFramesBetweenTaps};
}  // namespace

void press_next_tap(std::vector<std::string>& taps) {
  int& wait = g_frames_since_tap.ref();
  if (taps.empty() || ++wait < kFramesBetweenTaps) return;
  SceneObject* o = Engine::has_current() ? Engine::current().find(taps.front()) : nullptr;
  const Selectable* control = o ? o->get_component<Selectable>() : nullptr;
  if (!control) return;
  // A locked control is tapped too: what it says when refused is a screen of its own.
  ui::click(*control);
  taps.erase(taps.begin());
  wait = 0;
}

}  // namespace hs::app
