#pragma once
// Navigation: a navigation mesh built from a scene's terrain and still colliders, and
// agents that walk on it. Built on Recast (the mesh) and Detour (queries and the crowd that
// moves many agents at once and keeps them apart); both stay behind this header.
//
// Sections: building the mesh · queries · NavMeshAgent
//
// In the frame: agents move after every component's on_frame (an EngineSystem's
// on_after_frame), by the frame's scaled time, so a destination set in on_frame is
// followed in the same frame and a paused game (time scale 0) holds every agent still.
// An agent writes its object's position (on the mesh, at the terrain's height) and, unless
// told not to, turns it toward where it walks. Moving the object by code places the agent
// there.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace hs {

class NavigationSystem;

namespace navigation {

// ---------------------------------------------------------------------------------------
// Building the mesh.

// Somewhere built meshes outlive the run (a folder on disk), by the key of the world they
// were built from. A store that cannot read or write says so and returns nothing: the
// mesh is then built as if it had never been kept.
class MeshStore {
 public:
  virtual ~MeshStore() = default;
  virtual std::optional<std::vector<std::uint8_t>> load(std::uint64_t key) = 0;
  virtual void save(std::uint64_t key, std::span<const std::uint8_t> bytes) = 0;
};

struct BuildSettings {
  float cell_size = 0.5f;             // horizontal voxel size (metres); coarser builds faster
  float cell_height = 0.2f;           // vertical voxel size
  float agent_height = 2.0f;          // free height an agent needs
  float agent_radius = 0.5f;          // the mesh keeps this far from walls and edges
  float agent_max_climb = 0.9f;       // steps up to this height are walkable
  float agent_max_slope = 45.0f;      // degrees
  int tile_size = 64;                 // cells per tile side; tiles are built in parallel
  float region_min_size = 8;          // islands smaller than this (cells per side) are dropped
  float edge_max_length = 12;         // metres
  float edge_max_error = 1.3f;        // cells
  float detail_sample_distance = 12;  // cells; heights of the mesh follow the ground this closely
  float detail_max_error = 2;         // cell heights
  int threads = 0;                    // 0: one per hardware thread
  // Colliders in these layers take part; triggers and colliders that move never do.
  std::uint32_t layers = physics::kAllLayers;
  // A world built before (the same ground, the same colliders, the same settings but the
  // thread count) gets its mesh back at once instead of being voxelised again: from this
  // run's memory when `keep_in_memory`, else from `store` when one is given. The mesh is
  // the same bytes as a new build, so replays walk the same paths either way.
  bool keep_in_memory = false;
  MeshStore* store = nullptr;
};

enum class MeshSource { built, memory, store };

struct BuildReport {
  bool ok = false;
  MeshSource source = MeshSource::built;
  std::uint64_t key = 0;  // the world's key: a hash of its geometry and the settings
  int tiles = 0;
  int polygons = 0;
  double seconds = 0;
  Bounds bounds{};
};

// Builds the navigation mesh of everything loaded now: the active terrains and the still,
// solid colliders (no trigger, no Rigidbody, no CharacterBody, no NavMeshAgent on them or
// above them). A scene builder calls it after placing its ground and scenery. Replaces any
// earlier mesh; enabled agents are placed on the new one.
BuildReport build_for_scene(Engine& engine, const BuildSettings& settings = {});
// Drops the mesh; agents stop and are off the mesh until the next build.
void clear(Engine& engine);
bool has_mesh(Engine& engine);

// ---------------------------------------------------------------------------------------
// Queries.
// The point of the mesh nearest to `point` within `search` metres, if any.
std::optional<Vec3> nearest_point(Engine& engine, Vec3 point, float search = 5.0f);

// Registers the navigation system (idempotent); agents install it on first use.
NavigationSystem& install(Engine& engine);

}  // namespace navigation

// ---------------------------------------------------------------------------------------
// An agent on the navigation mesh. Its values may be changed at any time; they apply from
// the next move.
class NavMeshAgent final : public Component {
 public:
  NavMeshAgent() = default;
  ~NavMeshAgent() override;

  float speed = 3.5f;              // metres per second
  float acceleration = 8.0f;       // metres per second²
  float angular_speed = 120.0f;    // degrees per second, when turning the object
  float stopping_distance = 0.0f;  // stops this close to the destination
  float radius = 0.5f;
  float height = 2.0f;
  bool update_rotation = true;

  // Walks to the mesh point nearest `target`; false when there is none (or no mesh).
  bool set_destination(Vec3 target);
  Vec3 destination() const { return destination_; }
  bool has_destination() const { return has_destination_; }
  // Stops walking and keeps the destination; `resume` walks on.
  void stop();
  void resume();
  bool is_stopped() const { return stopped_; }
  // Distance left along the path (straight distance while the path is being found); 0
  // without a destination.
  float remaining_distance() const;
  Vec3 velocity() const;
  bool is_on_nav_mesh() const { return agent_ >= 0; }
  // Places the agent at the mesh point nearest `position`.
  bool warp(Vec3 position);

  void on_enable() override;
  void on_disable() override;

 private:
  friend class NavigationSystem;
  int agent_ = -1;  // slot in the crowd, -1 when off the mesh
  Vec3 destination_{};
  Vec3 requested_{};  // where the current path was asked to go
  bool has_destination_ = false;
  bool arrived_ = false;
  bool stopped_ = false;
  Vec3 written_{};  // the position we last gave the object
  float remaining_ = 0.0f;
};

}  // namespace hs
