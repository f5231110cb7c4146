#pragma once
// Models of the gameplay scene are built from primitive parts.
#include <string>

#include "platform/core/engine.h"
#include "platform/render/render.h"

namespace scenes::gameplay {

// A child of `parent` drawn as `mesh`, at a local position, scaled to `size`.
inline hs::SceneObject& part(hs::SceneObject& parent, const std::string& name,
                             hs::PrimitiveMesh mesh, hs::Vec3 pos, hs::Vec3 size, hs::Color color) {
  hs::SceneObject& o = parent.engine().create_object(name, &parent);
  o.transform().set_local_position(pos);
  o.transform().set_local_scale(size);
  o.add<hs::MeshRenderer>(mesh, color);
  return o;
}

}  // namespace scenes::gameplay
