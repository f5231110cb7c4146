#pragma once
// The lofted, skinned surface of an animal on its skeleton.
#include <map>
#include <string>

#include "app/modelgen/animal.h"

namespace modelgen {

// Feature bones (antlers, horns, tusks, trunk, hump) by name, beyond the body bones.
struct FeatureBones {
  std::vector<std::string> names;
  std::vector<int> parents;
  std::vector<Vec3> positions;
  int find(const std::string& name) const;
  Vec3 position(const std::string& name) const;  // bind position in the model
  int add(const std::string& name, int parent, Vec3 position);
};

FeatureBones feature_bones(const SpeciesRow& s, const Layout& l);

// Level of detail 0 is the full mesh; 1 and 2 are lighter copies for distance.
MeshData build_body(const SpeciesRow& s, const Layout& l, const FeatureBones& bones, int detail,
                    const SideProjection& projection);

SideProjection projection_for(const Layout& l, const SpeciesRow& s);

}  // namespace modelgen
