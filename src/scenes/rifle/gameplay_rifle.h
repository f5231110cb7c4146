#pragma once
// The rifle side of the gameplay scene: the rifle controllers on the first-person models,
// the player's first-person controller and rifle holder, the aiming, rifle and follow
// cameras, the scope HUD, the bullet-time relay, the action camera and the hit zones on
// every animal template.
#include "platform/core/engine.h"

class LevelsContoller_Tarn;

namespace scenes::gameplay {
struct PlayerObjects;
}

namespace scenes::rifle {

// Call after the player, the HUD and the level controller are built.
void build_gameplay_rifle(hs::Engine& engine, const gameplay::PlayerObjects& player,
                          LevelsContoller_Tarn& levels);

// Wraps an animal template so the copies carry Hit_Head on the "Head" collider and
// Hit_Body on the body collider.
hs::Template with_hit_zones(hs::Template animal);

}  // namespace scenes::rifle
