#pragma once
// The picture every rifle's parts share: wood grain running along the stock, and the plain
// white corner the metal and the hands sample, so their vertex colours show as they are.
#include "app/modelgen/mesh_data.h"
#include "platform/render/picture.h"

namespace modelgen {

// Where a point of a wooden stock samples the grain: along the rifle and up it.
Vec2 grain_uv(Vec3 p);

hs::Picture paint_grain(int size);

}  // namespace modelgen
