#pragma once
// What the hunter wears, the same on his arms behind the rifle in the hunt and on the whole
// man in the menus: one jacket, one skin.
#include "app/modelgen/mesh_data.h"

namespace modelgen::hunter_gear {

inline constexpr Rgba kSkin{0.80f, 0.60f, 0.48f, 1};
inline constexpr Rgba kJacket{0.29f, 0.32f, 0.21f, 1};
inline constexpr Rgba kCuff{0.17f, 0.18f, 0.13f, 1};

}  // namespace modelgen::hunter_gear
