#pragma once
// The ground's textures, made by the game from a terrain and its look: a colour map over
// the whole terrain (flat ground blended by height, patches of moss, crust, earth or gravel,
// dunes on sand, rock on steep faces; the rock share in alpha) and a small tiling detail
// texture of the ground's fine grain (normal in red and green, the flat ground's shading in
// blue, the rock's in alpha). Pure CPU work, the same pictures on every run.
#include "platform/physics/physics.h"
#include "platform/render/mesh_instances.h"
#include "platform/render/picture.h"

namespace hs::desktop {

inline constexpr int kGroundColourMapSide = 512;
inline constexpr int kGroundDetailSide = 256;

Picture make_ground_colour_map(const TerrainData& data, Vec3 origin, const GroundLook& look,
                               int side = kGroundColourMapSide);
Picture make_ground_detail(GroundKind kind, int side = kGroundDetailSide);

}  // namespace hs::desktop
