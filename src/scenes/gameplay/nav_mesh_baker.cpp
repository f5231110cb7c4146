/*
 * Builds the navigation mesh when the component is created, handing the builder a store that keeps
 * finished meshes as files named by key. Trouble with those files costs a warning and no more,
 * while a failed build is logged as an error.
 */
#include "scenes/gameplay/nav_mesh_baker.h"

#include <string>

#include "platform/core/log.h"
#include "platform/navigation/mesh_cache.h"
#include "platform/physics/physics.h"
#include "scenes/gameplay/vegetation.h"
#include "platform/services/files.h"

namespace scenes::gameplay {

hs::navigation::BuildSettings hunting_ground_settings() {
  hs::navigation::BuildSettings s;
  s.cell_size = 1.5f;
  s.cell_height = 0.3f;
  s.agent_radius = 0.6f;
  s.agent_height = 2.0f;
  s.agent_max_climb = 1.0f;
  s.tile_size = 64;
  // Whatever sits on the vegetation layer is left out of the build, so it neither blocks the mesh
  // nor adds ground to it.
  s.layers = hs::physics::kAllLayers & ~hs::physics::layer_bit(kVegetationLayer);
  // A restart or the next mission finds the same ground: its mesh is kept, not rebuilt.
  s.keep_in_memory = true;
  return s;
}

std::string DataFolderMeshStore::file_name(std::uint64_t key) {
  return "navmesh/" + hs::navigation::key_text(key) + ".bin";
}

std::optional<std::vector<std::uint8_t>> DataFolderMeshStore::load(std::uint64_t key) {
  const std::string name = file_name(key);
  // A missing file is the normal first run and passes silently; one that exists but can't be read
  // is logged. The caller gets nullopt for both.
  if (!hs::data_file_exists(name)) return std::nullopt;
  hs::BytesResult bytes = hs::read_data_bytes(name);
  if (!bytes) {
    hs::log_warning("play_tarn: cannot read the kept navigation mesh: " + bytes.error);
    return std::nullopt;
  }
  return std::move(bytes.value);
}

void DataFolderMeshStore::save(std::uint64_t key, std::span<const std::uint8_t> bytes) {
  if (hs::WriteResult w = hs::write_data_file(file_name(key), bytes); !w)
    hs::log_warning("play_tarn: the navigation mesh is not kept for the next start: " + w.error);
}

void NavMeshBaker::on_create() {
  // Works on a copy, so the public settings never hold a pointer to this component's own store.
  hs::navigation::BuildSettings with_store = settings;
  with_store.store = &store;
  // The report stays in the member even on failure, so its ok flag can be read afterwards.
  report = hs::navigation::build_for_scene(engine(), with_store);
  if (!report.ok) {
    hs::log_error("play_tarn: the navigation mesh could not be built; animals will stand still");
    return;
  }
  // The cast drops the fraction: 0.0127 seconds is logged as 12 ms.
  hs::log_info("play_tarn: navigation mesh of " + std::to_string(report.polygons) +
               " polygons in " + std::to_string(static_cast<int>(report.seconds * 1000)) + " ms");
}

}  // namespace scenes::gameplay
