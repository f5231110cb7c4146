#pragma once
// The coat of a species as a texture painted in the side view of the animal: darker on
// the back, lighter on the belly, and its pattern (stripes, rosettes, spots, patches).
#include "app/modelgen/animal.h"
#include "app/modelgen/mesh_data.h"
#include "platform/render/picture.h"

namespace modelgen {

hs::Picture paint_coat(const SpeciesRow& s, const Layout& l, const SideProjection& projection,
                       int size);

}  // namespace modelgen
