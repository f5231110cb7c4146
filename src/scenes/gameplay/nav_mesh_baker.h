#pragma once
// Builds the navigation mesh of the hunting ground once the scene's objects are in place.
#include <string>

#include "platform/core/object.h"
#include "platform/navigation/navigation.h"

namespace scenes::gameplay {

// Keeps built meshes in the data folder, one file per world key, so that the next start of
// the game finds the hunting ground's mesh ready.
class DataFolderMeshStore final : public hs::navigation::MeshStore {
 public:
  std::optional<std::vector<std::uint8_t>> load(std::uint64_t key) override;
  void save(std::uint64_t key, std::span<const std::uint8_t> bytes) override;
  static std::string file_name(std::uint64_t key);
};

// Created last in the scene: its first start step runs after every other object's, when
// the terrain and the shown environment's trees and rocks are in the physics world and the
// hidden environments' are not.
class NavMeshBaker : public hs::Component {
 public:
  hs::navigation::BuildSettings settings;
  hs::navigation::BuildReport report;
  DataFolderMeshStore store;
  void on_create() override;
};

// Settings for the hunting ground: coarse cells over two kilometres of hills, fine enough
// for animals to walk between the trees.
hs::navigation::BuildSettings hunting_ground_settings();

}  // namespace scenes::gameplay
