#pragma once
// The hunter: the rig tagged "Player" with its health, camera, the two characters and the
// rifle model slots.
#include <vector>

#include "platform/core/engine.h"

namespace scenes::gameplay {

struct PlayerObjects {
  hs::SceneObject* rig = nullptr;
  hs::SceneObject* players = nullptr;   // character 0
  hs::SceneObject* players1 = nullptr;  // character 1
  hs::SceneObject* camera = nullptr;
  std::vector<hs::SceneObject*> guns;        // first-person rifle models, by rifle number
  std::vector<hs::SceneObject*> dummy_guns;  // the second set, same numbering
};

inline constexpr int kRifleCount = 6;
// The hunter's own body as others see it (the two characters, the slung rifles). The
// first-person eye leaves it out: the hunter sees his arms and rifle through the rifle's
// own camera, and a second pair of arms or a rifle barrel poking up in front of the stand
// rail would only be in the way.
inline constexpr int kHunterBodyLayer = 25;

PlayerObjects build_player(hs::Engine& engine);

}  // namespace scenes::gameplay
