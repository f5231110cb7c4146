#pragma once
// Builds the navigation mesh of the hunting ground once the scene's objects are in place.
#include "platform/navigation/navigation.h"
#include "platform/core/object.h"

namespace scenes::gameplay {

// Created last in the scene: its first start step runs after every other object's, when
// the terrain and the shown environment's trees and rocks are in the physics world and the
// hidden environments' are not.
class NavMeshBaker : public hs::Component {
 public:
  hs::navigation::BuildSettings settings;
  hs::navigation::BuildReport report;
  void on_create() override;
};

// Settings for the hunting ground: coarse cells over two kilometres of hills, fine enough
// for animals to walk between the trees.
hs::navigation::BuildSettings hunting_ground_settings();

}  // namespace scenes::gameplay
