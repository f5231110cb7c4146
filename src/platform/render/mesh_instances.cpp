/*
 * Replaces the whole set of copies and raises the revision each time.
 */
#include "platform/render/mesh_instances.h"

namespace hs {

void MeshInstances::set_instances(std::vector<MeshInstance> instances) {
  instances_ = std::move(instances);
  ++revision_;
}

}  // namespace hs
