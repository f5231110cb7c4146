#pragma once
// An area that keeps up to `MaxObject` spawned objects alive while the hunter is near: one
// every `TimeSpawn` seconds, at a random whole-metre spot of the area, on the ground. The
// spawner's own scale is the area: x its width (and the hunter's radius), z its depth.
#include <string>
#include <vector>

#include "platform/core/engine.h"

class EnemySpawner : public hs::Component {
 public:
  std::vector<hs::Template> Objectman;
  float TimeSpawn = 3;
  int MaxObject = 10;
  std::string PlayerTag = "Player";
  bool PlayerEnter = true;
  double timetemp = 0;
  int indexSpawn = 0;
  std::vector<hs::Ref<hs::SceneObject>> spawnList;
  bool OnActive = false;
  int ObjectsNumber = 0;

  void on_start() override;
  void on_frame() override;
  hs::Vec3 DetectGround(hs::Vec3 position);

 private:
  bool PlayerInRange() const;
  void Spawn();
};
