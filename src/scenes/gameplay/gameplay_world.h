#pragma once
// The land of the gameplay scene: terrain, the three environment roots, weather, light,
// the animals' spawn points and the player's spawn points.
#include "platform/core/engine.h"
#include "scenes/gameplay/sight_lanes.h"

namespace scenes::gameplay {

struct WorldObjects {
  hs::SceneObject* terrain = nullptr;
  hs::SceneObject* snow_root = nullptr;
  hs::SceneObject* forest_root = nullptr;
  hs::SceneObject* desert_root = nullptr;
  hs::SceneObject* snowfalling = nullptr;
  hs::SceneObject* raining = nullptr;
  hs::SceneObject* targets_root = nullptr;  // animal spawn points
  hs::SceneObject* player_root = nullptr;   // player spawn points, one per mission
};

// The terrain is a square of this many metres with its centre at the origin.
inline constexpr float kTerrainSize = 2000.0f;
inline constexpr int kAnimalSpawnPoints = 14;
inline constexpr int kPlayerSpawnPoints = 30;

// Ground height at world x, z (the same surface the terrain collider has).
float ground_height(float x, float z);

WorldObjects build_world(hs::Engine& engine);

// The heading (degrees about the vertical, 0 along +z) of a stand at ground x, z: the middle
// of the spawn points as the hunter sees them from there, so that the whole spread of them
// lies evenly about the view and a turn of the head either way finds the rest.
float stand_facing(hs::Vec2 stand);

// The lanes of sight from every stand to every spawn point, which nothing tall may fill.
SightLanes hunting_lanes();

}  // namespace scenes::gameplay
