// Agents on the navigation mesh: Detour's crowd moves them, we keep their objects in step.
//
// Sections: the system · placing and moving agents · the per-frame move · NavMeshAgent ·
//           queries
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/navigation/navigation_system.h"

namespace hs {

namespace {
constexpr int kMaxAgents = 1024;
constexpr float kMaxAgentRadius = 3.0f;
constexpr int kQueryNodes = 4096;
// How far from an agent or a destination the mesh is looked for.
constexpr Vec3 kSearch{3.0f, 6.0f, 3.0f};
// Arrived when the path left is this much longer than the stopping distance, or less.
constexpr float kArrivalSlack = 0.05f;

Vec3 from_dt(const float* v) {
  return {v[0], v[1], v[2]};
}
}  // namespace

// The system ---------------------------------------------------------------------------------
NavigationSystem::NavigationSystem() = default;

NavigationSystem::~NavigationSystem() {
  // An agent can outlive the system, and a slot of -1 makes it read as off the mesh.
  for (NavMeshAgent* a : agents_) a->agent_ = -1;
}

void NavigationSystem::on_after_frame(Engine& engine) {
  update(engine.time().delta);
}

// Takes ownership of the mesh. Agents leave while the old crowd still exists, and the crowd and
// query go before the mesh they point into. If the setup fails, clear() drops the new mesh too, so
// there is never a mesh without a query and a crowd.
void NavigationSystem::set_mesh(dtNavMesh* mesh, const navigation::BuildSettings& settings) {
  for (NavMeshAgent* a : agents_) leave_crowd(*a);
  crowd_.reset();
  query_.reset();
  mesh_.reset(mesh);
  settings_ = settings;
  query_.reset(dtAllocNavMeshQuery());
  crowd_.reset(dtAllocCrowd());
  if (!query_ || dtStatusFailed(query_->init(mesh_.get(), kQueryNodes)) || !crowd_ ||
      !crowd_->init(kMaxAgents, kMaxAgentRadius, mesh_.get())) {
    log_error("navigation: could not set up queries on the mesh");
    clear();
    return;
  }
  // Cheaper avoidance than Detour's default: herds of animals, not a crowd of shoppers.
  dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 1;
  // params_for leaves the avoidance type at zero, so every agent uses this slot.
  crowd_->setObstacleAvoidanceParams(0, &avoid);
  for (NavMeshAgent* a : agents_) place(*a, a->transform().position());
}

void NavigationSystem::clear() {
  for (NavMeshAgent* a : agents_) leave_crowd(*a);
  crowd_.reset();
  query_.reset();
  mesh_.reset();
}

std::optional<NavigationSystem::MeshPoint> NavigationSystem::nearest(Vec3 p, Vec3 half) const {
  if (!query_) return std::nullopt;
  const float centre[3] = {p.x, p.y, p.z}, extents[3] = {half.x, half.y, half.z};
  dtQueryFilter filter;
  dtPolyRef ref = 0;
  float found[3];
  // Detour can report success with a zero reference when no polygon lies in the box, so both are
  // checked.
  if (dtStatusFailed(query_->findNearestPoly(centre, extents, &filter, &ref, found)) || !ref)
    return std::nullopt;
  return MeshPoint{ref, from_dt(found)};
}

// Placing and moving agents ----------------------------------------------------------------------
void NavigationSystem::add(NavMeshAgent& a) {
  // Enabling twice must not list an agent twice. Without a mesh the agent is only listed, and
  // set_mesh places it later.
  if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
  if (mesh_) place(a, a.transform().position());
}

void NavigationSystem::remove(NavMeshAgent& a) {
  leave_crowd(a);
  std::erase(agents_, &a);
}

dtCrowdAgentParams NavigationSystem::params_for(const NavMeshAgent& a) const {
  dtCrowdAgentParams p{};
  p.radius = clamp(a.radius, 0.05f, kMaxAgentRadius);
  p.height = std::max(a.height, 0.1f);
  p.maxAcceleration = std::max(a.acceleration, 0.0f);
  p.maxSpeed = std::max(a.speed, 0.0f);
  // Brake in time to stop at the stopping distance instead of running past it.
  if (a.has_destination_ && !a.arrived_ && !a.stopped_ && p.maxAcceleration > 0) {
    // The cap is the speed from which the agent can still brake in the distance left, sqrt(2 * a *
    // d). With acceleration 8 and 0.25 m left it is 2 + 0.1 = 2.1 m/s; with 1 m left it is 4.1,
    // above the default speed of 3.5, so nothing changes yet. The extra 0.1 keeps the agent
    // creeping forward as the distance nears zero.
    const float left = std::max(a.remaining_ - a.stopping_distance, 0.0f);
    p.maxSpeed = std::min(p.maxSpeed, std::sqrt(2 * p.maxAcceleration * left) + 0.1f);
  }
  p.collisionQueryRange = p.radius * 12;
  p.pathOptimizationRange = p.radius * 30;
  p.separationWeight = 2;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  return p;
}

void NavigationSystem::enter_crowd(NavMeshAgent& a, const MeshPoint& at) {
  const dtCrowdAgentParams p = params_for(a);
  const float pos[3] = {at.point.x, at.point.y, at.point.z};
  a.agent_ = crowd_->addAgent(pos, &p);
  if (a.agent_ < 0) {
    log_warning("NavMeshAgent on \"" + a.name() + "\": too many agents on the mesh");
    return;
  }
  const Vec3 ground{at.point.x, ground_height(at.point), at.point.z};
  a.transform().set_position(ground);
  // Reading the position back, rather than storing ground, keeps rounding in the transform from
  // looking like a move made by code in follow_teleports.
  a.written_ = a.transform().position();
  a.arrived_ = false;
  // A new slot has no target, so an agent that was walking asks again after a rebuild or a
  // teleport. A stopped one waits for resume().
  if (a.has_destination_ && !a.stopped_) request(a, a.destination_);
}

void NavigationSystem::leave_crowd(NavMeshAgent& a) {
  if (a.agent_ >= 0 && crowd_) crowd_->removeAgent(a.agent_);
  a.agent_ = -1;
}

// The old slot is given up first, so on failure the agent is off the mesh, even if it was on it
// before.
bool NavigationSystem::place(NavMeshAgent& a, Vec3 position) {
  leave_crowd(a);
  const auto at = nearest(position, kSearch);
  if (!at) {
    log_warning("NavMeshAgent on \"" + a.name() + "\" is not close to the navigation mesh");
    return false;
  }
  enter_crowd(a, *at);
  return a.agent_ >= 0;
}

bool NavigationSystem::request(NavMeshAgent& a, Vec3 target) {
  if (a.agent_ < 0) return false;
  const auto at = nearest(target, kSearch);
  if (!at) return false;
  const float pos[3] = {at->point.x, at->point.y, at->point.z};
  if (!crowd_->requestMoveTarget(a.agent_, at->poly, pos)) return false;
  // The raw target is kept, not the mesh point, because set_destination compares it with later raw
  // targets. Failed requests return earlier and leave the previous values alone.
  a.requested_ = target;
  a.arrived_ = false;
  a.remaining_ = distance(a.transform().position(), at->point);
  return true;
}

void NavigationSystem::halt(NavMeshAgent& a) {
  if (a.agent_ < 0) return;
  crowd_->resetMoveTarget(a.agent_);
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.agent_);
  // Clearing the velocities stops the agent at once; otherwise it would glide on while the crowd
  // slowed it down.
  for (int i = 0; i < 3; ++i) ag->vel[i] = ag->dvel[i] = ag->nvel[i] = 0;
}

const dtCrowdAgent* NavigationSystem::crowd_agent(const NavMeshAgent& a) const {
  return a.agent_ >= 0 && crowd_ ? crowd_->getAgent(a.agent_) : nullptr;
}

float NavigationSystem::ground_height(Vec3 p) const {
  // The mesh follows the ground to within its detail error; the terrain is exact. Keep the
  // mesh's height where the agent is not on the terrain (a bridge, a rock).
  if (Terrain* t = Terrain::active()) {
    const float h = t->sample_height(p);
    // With the default climb of 0.9, a mesh point at 10.0 over terrain at 10.6 gives 10.6, while a
    // bridge at 10.0 over ground at 4.0 keeps 10.0.
    if (std::fabs(h - p.y) <= std::max(settings_.agent_max_climb, 0.5f)) return h;
  }
  return p.y;
}

// The per-frame move ---------------------------------------------------------------------------
namespace {
// Sums the legs through the corners the crowd knows, which may be only the next few of a long
// path. If the last corner is not the path's end, the rest is counted as a straight line: legs of
// 3 and 4 m with the target 5 m further on give 12. Until a path is valid, the whole distance is
// straight.
float path_left(const dtCrowdAgent& ag) {
  const Vec3 pos = from_dt(ag.npos), target = from_dt(ag.targetPos);
  if (ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.ncorners == 0)
    return distance(pos, target);
  float d = 0;
  Vec3 prev = pos;
  for (int i = 0; i < ag.ncorners; ++i) {
    const Vec3 c = from_dt(&ag.cornerVerts[3 * i]);
    d += distance(prev, c);
    prev = c;
  }
  if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) d += distance(prev, target);
  return d;
}
}  // namespace

void NavigationSystem::follow_teleports() {
  for (NavMeshAgent* a : agents_) {
    if (a->agent_ < 0) continue;
    // Code moved the object: the agent goes there.
    if ((a->transform().position() - a->written_).length_squared() > 1e-6f)
      place(*a, a->transform().position());
    // Checked again because place may have failed or given a new slot. Parameters are sent every
    // frame, since the braking cap changes with the distance left.
    if (a->agent_ >= 0) {
      const dtCrowdAgentParams p = params_for(*a);
      crowd_->updateAgentParameters(a->agent_, &p);
    }
  }
}

void NavigationSystem::update(float dt) {
  if (!crowd_ || dt <= 0 || agents_.empty()) return;
  // Teleports come first so the crowd starts from where the objects are now; write_back would
  // otherwise overwrite a position set by code.
  follow_teleports();
  crowd_->update(dt, nullptr);
  for (NavMeshAgent* a : agents_)
    if (a->agent_ >= 0) write_back(*a, dt);
}

void NavigationSystem::write_back(NavMeshAgent& a, float dt) {
  const dtCrowdAgent& ag = *crowd_->getAgent(a.agent_);
  const Vec3 p = from_dt(ag.npos);
  a.transform().set_position({p.x, ground_height(p), p.z});
  a.written_ = a.transform().position();
  const Vec3 v = from_dt(ag.vel);
  // Below 0.1 m/s (0.01 squared) the direction is too weak to face, and at zero there is none.
  if (a.update_rotation && v.x * v.x + v.z * v.z > 0.01f) {
    const Quat facing = Quat::look_rotation({v.x, 0, v.z});
    a.transform().set_rotation(
        rotate_towards(a.transform().rotation(), facing, a.angular_speed * dt));
  }
  if (!a.has_destination_ || a.arrived_ || a.stopped_) return;
  a.remaining_ = path_left(ag);
  // The path must be valid first: before that, remaining_ is a straight line, and a target just
  // behind a wall would count as reached.
  if (ag.targetState == DT_CROWDAGENT_TARGET_VALID &&
      a.remaining_ <= a.stopping_distance + kArrivalSlack) {
    a.arrived_ = true;
    halt(a);
  }
}

// NavMeshAgent ------------------------------------------------------------------------------------
NavMeshAgent::~NavMeshAgent() {
  // The system may already be gone. After on_disable this second removal finds nothing to do.
  if (auto* s = engine().system<NavigationSystem>()) s->remove(*this);
}

void NavMeshAgent::on_enable() {
  navigation::install(engine()).add(*this);
}

void NavMeshAgent::on_disable() {
  if (auto* s = engine().system<NavigationSystem>()) s->remove(*this);
}

bool NavMeshAgent::set_destination(Vec3 target) {
  if (!physics::is_finite(target)) return false;
  auto* sys = engine().system<NavigationSystem>();
  destination_ = target;
  has_destination_ = true;
  // The destination is stored even when this returns false, so enter_crowd can ask for it once the
  // agent is placed.
  if (!sys || agent_ < 0) return false;
  if (stopped_) return sys->nearest(target, kSearch).has_value();
  // Asking for a path every frame for a moving target is waste: ask again only when the
  // target moved noticeably against how far away it is.
  const float far = distance(transform().position(), target);
  const dtCrowdAgent* ag = sys->crowd_agent(*this);
  const bool following = ag && ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
                         ag->targetState != DT_CROWDAGENT_TARGET_FAILED;
  if (arrived_ && far <= stopping_distance + kArrivalSlack) return true;
  // Targets may drift by 5% of their distance, but at least 0.25 m, before a new path is asked
  // for: 2 m at 40 m away. Measuring from requested_ rather than the last target lets small moves
  // add up until they pass the limit.
  if (following && !arrived_ && distance(target, requested_) < std::max(0.25f, 0.05f * far))
    return true;
  return sys->request(*this, target);
}

void NavMeshAgent::stop() {
  stopped_ = true;
  if (auto* sys = engine().system<NavigationSystem>()) sys->halt(*this);
}

void NavMeshAgent::resume() {
  if (!stopped_) return;
  stopped_ = false;
  arrived_ = false;
  if (auto* sys = engine().system<NavigationSystem>(); sys && has_destination_)
    sys->request(*this, destination_);
}

float NavMeshAgent::remaining_distance() const {
  if (!has_destination_) return 0;
  // Arrival allows a little slack, so the stored value can be 2.03 for a stopping distance of 2;
  // capping it lets callers compare with stopping_distance directly.
  if (arrived_) return std::min(remaining_, stopping_distance);
  return remaining_;
}

Vec3 NavMeshAgent::velocity() const {
  auto* sys = engine().system<NavigationSystem>();
  const dtCrowdAgent* ag = sys ? sys->crowd_agent(*this) : nullptr;
  return ag ? from_dt(ag->vel) : Vec3{};
}

bool NavMeshAgent::warp(Vec3 position) {
  auto* sys = engine().system<NavigationSystem>();
  // A disabled agent is not in agents_, so a slot given to it here would never be written back or
  // released by a rebuild.
  return sys && sys->has_mesh() && is_active_and_enabled() && sys->place(*this, position);
}

// Queries
// -------------------------------------------------------------------------------------------
namespace navigation {

NavigationSystem& install(Engine& engine) {
  if (auto* s = engine.system<NavigationSystem>()) return *s;
  return engine.add_system(std::make_unique<NavigationSystem>());
}

void clear(Engine& engine) {
  install(engine).clear();
}

bool has_mesh(Engine& engine) {
  auto* s = engine.system<NavigationSystem>();
  return s && s->has_mesh();
}

std::optional<Vec3> nearest_point(Engine& engine, Vec3 point, float search) {
  auto* s = engine.system<NavigationSystem>();
  if (!s) return std::nullopt;
  const auto at = s->nearest(point, {search, search, search});
  // The search covers a box, whose corners lie about 1.73 times further out than search, so points
  // beyond the radius are dropped here.
  if (!at || distance(at->point, point) > search) return std::nullopt;
  return at->point;
}

}  // namespace navigation
}  // namespace hs
