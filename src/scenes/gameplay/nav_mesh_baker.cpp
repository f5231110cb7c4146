#include "scenes/gameplay/nav_mesh_baker.h"

#include <string>

#include "platform/core/log.h"

namespace scenes::gameplay {

hs::navigation::BuildSettings hunting_ground_settings() {
  hs::navigation::BuildSettings s;
  s.cell_size = 1.5f;
  s.cell_height = 0.3f;
  s.agent_radius = 0.6f;
  s.agent_height = 2.0f;
  s.agent_max_climb = 1.0f;
  s.tile_size = 64;
  return s;
}

void NavMeshBaker::on_create() {
  report = hs::navigation::build_for_scene(engine(), settings);
  if (!report.ok) {
    hs::log_error("play_tarn: the navigation mesh could not be built; animals will stand still");
    return;
  }
  hs::log_info("play_tarn: navigation mesh of " + std::to_string(report.polygons) +
               " polygons in " + std::to_string(static_cast<int>(report.seconds * 1000)) + " ms");
}

}  // namespace scenes::gameplay
