#include "scenes/gameplay/gameplay_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"

namespace scenes::gameplay {
namespace {

void soundscape(hs::Engine& engine, hs::SceneObject* root, const char* clip) {
  if (!root) return;
  hs::SceneObject& o = engine.create_object("Ambience", root);
  auto& s = o.add<hs::AudioSource>();
  s.clip = hs::audio::builtin(clip);
  s.bus = hs::AudioBus::ambience;
  s.loop = true;
  s.play_on_enable = true;
}

std::array<std::vector<hs::AudioClipRef>, 3> step_clips() {
  return {std::vector<hs::AudioClipRef>{hs::audio::builtin("step_snow")},
          std::vector<hs::AudioClipRef>{hs::audio::builtin("step_forest")},
          std::vector<hs::AudioClipRef>{hs::audio::builtin("step_desert")}};
}

}  // namespace

float distance_to_slope(hs::Vec3 from, hs::Vec3 direction) {
  // A slope answers where the land climbs back to within a few metres of the ear, having
  // fallen away first (the ground the hunter stands on answers nothing).
  const float answer_height = from.y - 12.0f;
  bool fallen = false;
  const float limit = kTerrainSize * 0.5f;
  for (float d = 20.0f; d < 1500.0f; d += 10.0f) {
    const float x = from.x + direction.x * d, z = from.z + direction.z * d;
    if (std::fabs(x) > limit || std::fabs(z) > limit) return 0.0f;
    const float h = ground_height(x, z);
    if (h < answer_height - 4.0f) fallen = true;
    if (h >= answer_height && (fallen || h > from.y + 3.0f)) return d;
  }
  return 0.0f;
}

void build_ground_sound(hs::Engine& engine, const WorldObjects& world, hs::SceneObject& player) {
  soundscape(engine, world.snow_root, "ambience_snow");
  soundscape(engine, world.forest_root, "ambience_forest");
  soundscape(engine, world.desert_root, "ambience_desert");
  engine.create_object("EchoTerrain").add<hs::EchoTerrain>().distance_to_slope = distance_to_slope;
  // The hunter's own steps, at his ear.
  auto& steps = player.add<hs::Footsteps>();
  steps.clips = step_clips();
  steps.stride = 0.8f;
  steps.volume = 0.22f;
}

void add_animal_sounds(hs::SceneObject& root, const AnimalSpecies& species, const char* call) {
  auto& voice = root.add<hs::AudioSource>();
  voice.spatial = true;
  // Big animals carry: a lion's roar is heard far over the valley, a fox's bark is not.
  const float size = std::max({species.body.x, species.body.y, species.body.z});
  voice.min_distance = std::clamp(8.0f * size, 4.0f, 40.0f);
  auto& calls = root.add<hs::Calls>();
  calls.clips = {hs::audio::builtin(call)};
  calls.min_gap = 12.0f;
  calls.max_gap = 45.0f;
  calls.volume = 0.9f;
  auto& steps = root.add<hs::Footsteps>();
  steps.clips = step_clips();
  steps.stride = std::clamp(species.leg * 1.6f, 0.6f, 3.0f);
  steps.volume = std::clamp(0.15f * size, 0.1f, 0.6f);
}

void add_hostile_sounds(hs::SceneObject& root) {
  if (auto* calls = root.get_component<hs::Calls>()) {
    calls->call_at_start = true;
    calls->min_gap = 3.0f;
    calls->max_gap = 8.0f;
    calls->volume = 1.0f;
  }
  root.add<hs::TensionSource>();
}

}  // namespace scenes::gameplay
