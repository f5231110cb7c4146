#pragma once
// The game's layer table: which of the engine's 32 layers the hunt's rays see. The engine and
// the kits know no layer of ours; the game hands these masks to them where it builds them.
#include <cstdint>

#include "platform/physics/physics.h"

namespace game_layers {
using hs::physics::layer_bit;
// Layers that aim, bullets and the bullet camera never see: 2 (trigger volumes, the player's
// own parts), 4 (water), 26, 27 and 29 (the player's rig and effects).
constexpr std::uint32_t kAimLayers =
    ~(layer_bit(2) | layer_bit(4) | layer_bit(26) | layer_bit(27) | layer_bit(29));
static_assert(kAimLayers == 0xD3FFFFEBu);
}  // namespace game_layers
