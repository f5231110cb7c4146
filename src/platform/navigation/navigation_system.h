#pragma once
// Internals of the navigation facility: the Detour mesh, query and crowd behind
// navigation.h. Only the navigation sources and benchmarks include this header.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/navigation/navigation.h"

namespace hs {

// Recast and Detour objects are freed by their own functions.
template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* p) const {
    Free(p);
  }
};

class NavigationSystem final : public EngineSystem {
 public:
  NavigationSystem();
  ~NavigationSystem() override;

  void on_after_frame(Engine& engine) override;
  // Moves every agent by `dt` seconds (the frame calls it with the scaled frame time).
  void update(float dt);

  // Takes the mesh over and places every enabled agent on it.
  void set_mesh(dtNavMesh* mesh, const navigation::BuildSettings& settings);
  void clear();
  bool has_mesh() const { return mesh_ != nullptr; }
  const dtNavMesh* mesh() const { return mesh_.get(); }

  struct MeshPoint {
    dtPolyRef poly;
    Vec3 point;
  };
  std::optional<MeshPoint> nearest(Vec3 p, Vec3 half_extents) const;

  // Used by NavMeshAgent.
  void add(NavMeshAgent& a);
  void remove(NavMeshAgent& a);
  bool place(NavMeshAgent& a, Vec3 position);
  bool request(NavMeshAgent& a, Vec3 target);
  void halt(NavMeshAgent& a);
  const dtCrowdAgent* crowd_agent(const NavMeshAgent& a) const;

 private:
  void enter_crowd(NavMeshAgent& a, const MeshPoint& at);
  void leave_crowd(NavMeshAgent& a);
  dtCrowdAgentParams params_for(const NavMeshAgent& a) const;
  void follow_teleports();
  void write_back(NavMeshAgent& a, float dt);
  float ground_height(Vec3 on_mesh) const;

  std::unique_ptr<dtNavMesh, FreeWith<dtFreeNavMesh>> mesh_;
  std::unique_ptr<dtNavMeshQuery, FreeWith<dtFreeNavMeshQuery>> query_;
  std::unique_ptr<dtCrowd, FreeWith<dtFreeCrowd>> crowd_;
  navigation::BuildSettings settings_{};
  std::vector<NavMeshAgent*> agents_;
};

}  // namespace hs
