#pragma once
// The shapes of what grows and lies on the hunting ground, made from a few rules: tiers of
// needles round a trunk for pines and spruces, lumpy crowns for birches and broadleaves, a
// flat umbrella for the acacia, fronds for the palm, columns and arms for the cactus,
// blades round a foot for grass, a knobbly stone for rocks. Each has a full and a reduced
// level of detail; all share one small texture of surfaces (bark, needles, leaves, stone)
// their UVs point into. Sizes are the shapes' own; the props table scales them.
#include <optional>
#include <string_view>

#include "app/modelgen/mesh_data.h"
#include "platform/render/picture.h"

namespace modelgen {

struct PropShape {
  MeshData full, reduced;
};

// Null for a shape name that is not one of those above.
std::optional<PropShape> make_prop_shape(std::string_view shape);

// The texture every prop's UVs point into.
hs::Picture prop_texture();

}  // namespace modelgen
