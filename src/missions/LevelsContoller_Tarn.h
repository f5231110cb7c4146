#pragma once
// The level controller: sets the mission's time limit and target count, and spawns that
// many copies of the mission's animal at distinct, randomly chosen spawn points.
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/run_state.h"

class LevelsContoller_Tarn : public hs::Component {
 public:
  static inline hs::RunValue<hs::Ref<LevelsContoller_Tarn>> instance{nullptr};

  std::vector<int> isallocated;           // per spawn point: 1 = used in this mission
  hs::Ref<hs::SceneObject> Targets_Root;  // its children are the animal spawn points
  hs::Ref<hs::SceneObject> Player_Root;   // its children are the player spawn points
  int Total_TargetCount = 0;
  hs::Ref<hs::SceneObject> MainPlayer;
  std::vector<float> TimeCount;             // time limit per mission, seconds
  std::vector<int> TargetCount;             // animals spawned per mission
  std::vector<hs::Template> TargetsObject;  // animal template per mission
  std::vector<hs::Ref<hs::SceneObject>> RandomPostions;
  std::vector<hs::Ref<hs::SceneObject>> PlayerPostions;
  int PlayerPosNo = 0;

  void on_create() override;
  void on_start() override;

  // Spawns another Total_TargetCount animals by the same rule.
  void Target_Instantiater();
  void ActiveMainPlayer(hs::SceneObject& player);
  void EnvironmentGenerator(int) {}

  // Places one animal on a free spawn point; false when every point is taken.
  bool EnemyGenerator();
  // The spawn point for a drawn index: the index when free, else the nearest free one
  // after it, else the nearest free one before it; -1 when none is free.
  static int FreeSpawnPoint(const std::vector<int>& allocated, int drawn);

 private:
  void SpawnAnimals(int count);
};
