#pragma once
// The game's own models of what grows and lies on the hunting ground, made from a few
// rules: tiers of needles round a trunk for pines and spruces, lumpy crowns for birches
// and broadleaves, a flat umbrella for the acacia, fronds for the palm, columns and arms
// for the cactus, crossed cards of blades for grass, a knobbly stone for rocks. Each has a
// full and a reduced level of detail and one small texture its UVs point into. The mesh
// library draws these under their names until a model file of the same name is there.
#include <optional>
#include <string_view>

#include "app/desktop/instance_culling.h"
#include "app/desktop/primitives.h"
#include "platform/render/picture.h"

namespace hs::desktop {

struct ModelLods {
  MeshGeometry full, reduced;
  Picture texture;
  ModelSize size;
  bool cut_out = false;  // leaves and blades: texels with little alpha are not drawn
};

// Null for a name that is not one of the models below.
std::optional<ModelLods> make_vegetation_model(std::string_view name);

// The names, for tests and the model viewer.
inline constexpr std::string_view kVegetationModels[] = {
    "tree_pine", "tree_birch", "tree_broadleaf", "tree_conifer", "tree_acacia",
    "tree_palm", "cactus",     "bush",           "grass_tuft",   "rock"};

}  // namespace hs::desktop
