#pragma once
// The clips of an animal from its gait: idle, graze, walk, trot, run, attack, run_attack,
// hit and three deaths (on the left side, on the right side, collapsed where it stood).
#include "app/modelgen/animal_body.h"
#include "app/modelgen/gltf_builder.h"

namespace modelgen {

// `pelvis_node` and the bone nodes are the skeleton's node indices (bone i is node i).
void add_animal_clips(GltfBuilder& gltf, const SpeciesRow& s, const Layout& l, int bone_count);

}  // namespace modelgen
