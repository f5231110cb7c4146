#pragma once
// Small scenes for the physics tests: boxes, spheres and terrains placed in one call.
#include <cmath>
#include <string>

#include "common/engine_fixture.h"
#include "platform/physics/physics.h"

namespace hs::testing {

class PhysicsTest : public EngineTest {
 public:
  // Rolling hills, 2 m cells: enough slope to catch a sampler that disagrees with the collider.
  static hs::TerrainData hills(int resolution = 65, float size = 128.0f) {
    return hs::TerrainData::from_function(resolution, {size, 0, size}, [](float x, float z) {
      return 4.0f + 3.0f * std::sin(x * 0.11f) * std::cos(z * 0.07f) + 0.02f * x;
    });
  }

 protected:
  PhysicsTest() { hs::physics::install(*engine); }

  hs::SceneObject& box(const std::string& name, hs::Vec3 at, hs::Vec3 size = {1, 1, 1},
                       int layer = 0) {
    auto& o = engine->create_object(name);
    o.transform().set_position(at);
    o.set_layer(layer);
    o.add<hs::BoxCollider>(size);
    return o;
  }

  hs::SceneObject& sphere(const std::string& name, hs::Vec3 at, float radius = 0.5f) {
    auto& o = engine->create_object(name);
    o.transform().set_position(at);
    o.add<hs::SphereCollider>(radius);
    return o;
  }

  hs::SceneObject& terrain(hs::TerrainData data, hs::Vec3 origin = {}) {
    auto& o = engine->create_object("Terrain");
    o.transform().set_position(origin);
    o.add<hs::Terrain>(std::move(data));
    o.add<hs::TerrainCollider>();
    return o;
  }
};

}  // namespace hs::testing
