#include "app/desktop/mesh_library.h"

#include "platform/log.h"

namespace hs::desktop {
namespace {

MeshData build(PrimitiveMesh shape) {
  switch (shape) {
    case PrimitiveMesh::box:
      return make_box();
    case PrimitiveMesh::sphere:
      return make_sphere();
    case PrimitiveMesh::capsule:
      return make_capsule();
    case PrimitiveMesh::cylinder:
      return make_cylinder();
    case PrimitiveMesh::plane:
      return make_grid({10, 10}, 10);
    case PrimitiveMesh::quad:
      return make_quad();
    case PrimitiveMesh::named:
      return make_box();
  }
  return make_box();
}

}  // namespace

const GpuMesh& MeshLibrary::primitive(PrimitiveMesh shape) {
  auto found = primitives_.find(shape);
  if (found != primitives_.end()) return found->second;
  return primitives_.emplace(shape, GpuMesh(build(shape))).first->second;
}

const GpuMesh& MeshLibrary::named(const std::string& name) {
  auto found = named_.find(name);
  if (found != named_.end()) return found->second;
  if (reported_.insert(name).second) {
    log_warning("renderer: no mesh named \"" + name + "\", drawing a box");
  }
  return primitive(PrimitiveMesh::box);
}

void MeshLibrary::set_named(const std::string& name, const MeshData& data) {
  named_.insert_or_assign(name, GpuMesh(data));
}

}  // namespace hs::desktop
