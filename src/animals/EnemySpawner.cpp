/*
 * Once a tagged object is near enough, or at once when PlayerEnter is off, the spawner clears dead
 * references from its list and spawns if there is room and the interval has passed. The template
 * is drawn one spawn ahead, so on_frame can check it before Spawn uses it.
 */
#include "animals/EnemySpawner.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/core/random.h"

void EnemySpawner::on_start() {
  if (Objectman.empty())
    hs::log_error("EnemySpawner \"" + object().name() + "\" has no templates and spawns nothing");
  indexSpawn = hs::random::range(0, static_cast<int>(Objectman.size()));
  timetemp = hs::time().time;
}

bool EnemySpawner::PlayerInRange() const {
  const float radius = transform().local_scale().x;
  const hs::Vec3 here = transform().position();
  for (hs::SceneObject* p : engine().find_all_with_tag(PlayerTag))
    if (hs::distance(p->transform().position(), here) < radius) return true;
  return false;
}

void EnemySpawner::on_frame() {
  OnActive = false;
  if (PlayerEnter && !PlayerInRange()) return;
  OnActive = true;
  // Removed objects free their places.
  std::erase_if(spawnList, [](const hs::Ref<hs::SceneObject>& o) { return !o; });
  ObjectsNumber = static_cast<int>(spawnList.size());
  if (indexSpawn < 0 || indexSpawn >= static_cast<int>(Objectman.size()) ||
      !Objectman[static_cast<size_t>(indexSpawn)] || ObjectsNumber >= MaxObject)
    return;
  // The clock restarts only on a spawn, so a place freed after the interval has run out is
  // refilled without a further wait.
  if (hs::time().time > timetemp + TimeSpawn) Spawn();
}

void EnemySpawner::Spawn() {
  timetemp = hs::time().time;
  const hs::Vec3 scale = transform().local_scale();
  // Half the size is cut to whole metres: a width of 25 gives 12, so x offsets start at -12.
  const int half_x = static_cast<int>(std::trunc(scale.x * 0.5f));
  const int half_z = static_cast<int>(std::trunc(scale.z * 0.5f));
  const float x = static_cast<float>(hs::random::range(-half_x, half_x));
  const float z = static_cast<float>(hs::random::range(-half_z, half_z));
  const hs::Vec3 at = DetectGround(transform().position() + hs::Vec3{x, 0, z});
  hs::SceneObject& spawned =
      engine().instantiate(Objectman[static_cast<size_t>(indexSpawn)], at, hs::Quat::identity());
  spawnList.emplace_back(&spawned);
  ++ObjectsNumber;
  indexSpawn = hs::random::range(0, static_cast<int>(Objectman.size()));
}

hs::Vec3 EnemySpawner::DetectGround(hs::Vec3 position) {
  // The ray starts at the spawner's own height and looks only downwards; when it hits nothing, the
  // object appears at that height.
  if (auto hit = hs::physics::raycast(position, -hs::Vec3::up(), 1000.0f)) return hit->point;
  return position;
}
