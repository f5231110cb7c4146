#pragma once
// The benchmarks' level: a 513×513 heightfield over 1000×1000 m with hills at three scales,
// roughly what the hunting grounds are.
#include <cmath>

#include "platform/physics/physics.h"

namespace bench {

inline hs::TerrainData large_terrain() {
  return hs::TerrainData::from_function(513, {1000, 0, 1000}, [](float x, float z) {
    return 20.0f + 15.0f * std::sin(x * 0.01f) * std::cos(z * 0.013f) +
           5.0f * std::sin(x * 0.05f + 1.0f) * std::sin(z * 0.04f) +
           1.5f * std::sin(x * 0.2f) * std::cos(z * 0.17f);
  });
}

inline hs::Terrain& add_large_terrain(hs::Engine& engine) {
  auto& o = engine.create_object("Terrain");
  auto& t = o.add<hs::Terrain>(large_terrain());
  o.add<hs::TerrainCollider>();
  return t;
}

}  // namespace bench
