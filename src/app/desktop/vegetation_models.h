#pragma once
// What grows and lies on the hunting ground, as the renderer draws it: the props the model
// generator writes (models/NAME.glb, see src/app/modelgen/props.h) taken apart into their
// full and reduced levels of detail ("LOD0", "LOD1"), the texture they share, and their
// size as the geometry has it (for culling, levels of detail and the far cards).
#include <optional>
#include <string>
#include <string_view>

#include "app/desktop/instance_culling.h"
#include "app/desktop/primitives.h"
#include "platform/render/model_asset.h"
#include "platform/render/picture.h"

namespace hs::desktop {

struct ModelLods {
  MeshGeometry full, reduced;
  Picture texture;
  ModelSize size;
  bool cut_out = false;  // leaves and blades: texels with little alpha are not drawn
};

// The levels of a loaded prop; an error names what the file lacks.
struct ModelLodsLoad {
  std::optional<ModelLods> lods;
  std::string error;
};
ModelLodsLoad vegetation_lods(const ModelAsset& model);

// The prop of that name among the game's models; null (with the reason logged once by the
// model library) when there is no such file.
std::optional<ModelLods> load_vegetation_model(std::string_view name);

}  // namespace hs::desktop
