// The gameplay scene "play_tarn": the land, the hunter, the HUD, the mission's animals and
// the controllers that run a mission.
//
// Creation order matters for the first start steps, which run in creation order: the clock
// sets its default time before the level controller sets the mission's, and the HUD
// registers itself before the environment controller switches the HUD's environment roots.
#include <memory>
#include <string>

#include "animals/DamageCharacter.h"
#include "core/MissionTable.h"
#include "missions/EffectsManager.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "missions/Game_Controller_Tarn.h"
#include "missions/LevelsContoller_Tarn.h"
#include "missions/ObjectiveHandler.h"
#include "missions/ScoreManager.h"
#include "missions/TimeManager_Tarn.h"
#include "missions/Timer.h"
#include "platform/core/log.h"
#include "platform/render/render.h"
#include "scenes/ad_placements.h"
#include "scenes/gameplay/animal_behaviour.h"
#include "scenes/gameplay/animal_models.h"
#include "scenes/gameplay/gameplay_hud.h"
#include "scenes/gameplay/gameplay_player.h"
#include "scenes/gameplay/gameplay_sound.h"
#include "scenes/gameplay/gameplay_world.h"
#include "scenes/gameplay/nav_mesh_baker.h"
#include "scenes/rifle/gameplay_rifle.h"
#include "scenes/scenes.h"
#include "shell/SettingPanel.h"
#include "shell/fpsDisplay.h"

namespace scenes {
namespace {

using namespace scenes::gameplay;
using ObjectRef = hs::Ref<hs::SceneObject>;

std::vector<ObjectRef> refs_of(const std::vector<hs::SceneObject*>& objects) {
  std::vector<ObjectRef> out;
  for (hs::SceneObject* o : objects) out.emplace_back(o);
  return out;
}

std::vector<ObjectRef> children_refs(hs::SceneObject& root) {
  return refs_of(root.transform().children());
}

std::vector<hs::SkyMaterial> sky_materials() {
  return {
      // Snow falls from a heavy sky, the forest has broken cloud, the desert a few wisps.
      {"SnowSky", hs::Color::from_bytes(150, 165, 185), hs::Color::from_bytes(215, 220, 228),
       hs::Color::from_bytes(200, 205, 210), 0.7f},
      {"ForestSky", hs::Color::from_bytes(95, 120, 140), hs::Color::from_bytes(165, 180, 170),
       hs::Color::from_bytes(70, 85, 60), 0.5f},
      {"DesertSky", hs::Color::from_bytes(70, 130, 200), hs::Color::from_bytes(235, 210, 160),
       hs::Color::from_bytes(190, 160, 110), 0.25f},
  };
}

// The animal template of every mission, by the animal its table row names.
std::vector<hs::Template> mission_animals(const MissionTable& table) {
  std::vector<hs::Template> out;
  for (int L = 0; L < table.size(); ++L) {
    const AnimalSpecies* species = find_species(table.at(L).animal);
    if (!species) {
      hs::log_error("play_tarn: mission " + std::to_string(L) + " names an unknown animal '" +
                    table.at(L).animal + "'");
      out.emplace_back();
      continue;
    }
    out.push_back(animal_template(*species));
  }
  return out;
}

void fill_hud(GamePlay_UI_Handler_Tarn& hud, const MissionTable& table, const WorldObjects& w,
              const PlayerObjects& p) {
  hud.kills = table.Kills();
  for (const MissionEntry& m : table.missions()) {
    hud.HuntTexts.push_back(m.Animalname);
    hud.WithInTexts.push_back(m.WithIn);
  }
  hud.playerposition = children_refs(*w.player_root);
  hud.player = ObjectRef(p.rig);
  hud.GunsModel = refs_of(p.guns);
  hud.DummyGuns = refs_of(p.dummy_guns);
  hud.SNOWENVIR = ObjectRef(w.snow_root);
  hud.FORESTENVIR = ObjectRef(w.forest_root);
  hud.DESERTENVIR = ObjectRef(w.desert_root);
}

void build_effects(hs::Engine& engine) {
  hs::SceneObject& o = engine.create_object("EffectsManager");
  o.add<hs::AudioSource>();
  auto& effects = o.add<EffectsManager>();
  const hs::ParticleKind kinds[] = {hs::ParticleKind::impact, hs::ParticleKind::blood,
                                    hs::ParticleKind::dust};
  const char* sounds[] = {"impact", "impact", ""};
  for (int i = 0; i < 3; ++i) {
    hs::SceneObject& fx = engine.create_object("Effect" + std::to_string(i), &o);
    effects.effects.emplace_back(&fx.add<hs::ParticleEffect>(kinds[i]));
    effects.effectClips.push_back(hs::audio::builtin(sounds[i]));
  }
}

}  // namespace

void build_gameplay_scene(hs::Engine& engine, hs::Scene&) {
  const MissionTable& table = MissionTable::Shared();

  // The scene's own fog; the environment controller may leave the switch as it is.
  hs::RenderSettings& look = hs::render_settings();
  look.fog = true;
  look.fog_density = 0.01f;

  WorldObjects world = build_world(engine);

  auto& timer = engine.create_object("Timer").add<Timer>();
  engine.create_object("TimeManager_Tarn").add<TimeManager_Tarn>();

  PlayerObjects player = build_player(engine);

  hs::SceneObject& controller = engine.create_object("GameController");
  controller.set_tag("GameController");
  auto& hud = controller.add<GamePlay_UI_Handler_Tarn>();
  fill_hud(hud, table, world, player);

  auto& levels = engine.create_object("LevelsContoller_Tarn").add<LevelsContoller_Tarn>();
  levels.Targets_Root = ObjectRef(world.targets_root);
  levels.Player_Root = ObjectRef(world.player_root);
  levels.TimeCount = table.TimeCounts();
  levels.TargetCount = table.TargetCounts();
  levels.TargetsObject = mission_animals(table);

  auto& environment = engine.create_object("Game_Controller_Tarn").add<Game_Controller_Tarn>();
  environment.Snowfalling = ObjectRef(world.snowfalling);
  environment.Raining = ObjectRef(world.raining);
  environment.skyboxes = sky_materials();

  auto& tracker = engine.create_object("ObjectiveHandler").add<ObjectiveHandler>();
  tracker.players = ObjectRef(player.players);
  tracker.players1 = ObjectRef(player.players1);
  tracker.Player = ObjectRef(player.rig);
  // The hunts have no staged objectives: one empty entry per mission.
  for (int L = 0; L < MissionTable::kMissionCount; ++L)
    tracker.AllObjectives.push_back(std::make_shared<Level>());

  engine.create_object("ScoreManager").add<ScoreManager>();
  build_effects(engine);

  build_hud(engine, hud, timer, tracker, *player.rig->get_component<DamageCharacter>());
  rifle::build_gameplay_rifle(engine, player, levels);
  build_animal_health_bar(engine);
  build_ground_sound(engine, world, *player.rig);

  if (SettingPanel::showFps) engine.create_object("FrameTime").add<fpsDisplay>();
  engine.create_object("NavMesh").add<NavMeshBaker>().settings = hunting_ground_settings();
  ad_placements::add_gameplay_ads(engine, hud);
}

}  // namespace scenes
