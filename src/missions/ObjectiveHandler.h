#pragma once
// The objective tracker: per mission an ordered list of objectives, each of which can bring
// objects in, remove the previous objective's objects, move the player and count kills.
// Between two objectives the screen fades to an opaque cover and back, and the swap happens
// while the screen is covered. It also picks which of the two player characters is shown
// and keeps the counter of killed and total enemies.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/signal.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/run_state.h"
#include "platform/ui/ui.h"

enum class ObjectiveTypes { Secure = 0, Kill = 1, Rescue = 2 };

struct AssociatedObject {
  bool DisableOnNext = false;
  hs::Template Prefab;               // when set, a copy is made at AObject's pose
  hs::Ref<hs::SceneObject> AObject;  // the anchor, or the object shown itself
  hs::Ref<hs::SceneObject> Instanced;
};

struct Objective {
  ObjectiveTypes type = ObjectiveTypes::Secure;
  bool SwitchPlayer = false;
  hs::Ref<hs::SceneObject> PositionRef;
  bool Use = false;
  std::vector<hs::Ref<hs::SceneObject>> AsociatedObjectsToEnable;
  std::vector<hs::Ref<hs::SceneObject>> AsociatedObjectsToDisable;
  std::vector<AssociatedObject> AsociatedObjects;
};

struct Level {
  bool SwitchPlayer = false;
  hs::Ref<hs::SceneObject> PositionRef;
  std::string Name;
  std::vector<Objective> All;
};

class ObjectiveHandler : public hs::Component {
 public:
  static inline hs::RunValue<hs::Ref<ObjectiveHandler>> instance{nullptr};

  // Shared entries: the working copy sees what the objectives create at run time.
  std::vector<std::shared_ptr<Level>> AllObjectives;
  hs::Ref<hs::Image> toFade;
  int currentLevel = 0;
  bool Started = false;
  int Progress = 0;
  int Enemies = 0;
  hs::Ref<hs::Text> lastcheckpointtext;
  bool fading = false, fadeIn = false, fadeOut = false;
  std::vector<std::shared_ptr<Level>> AllObjectivesTemp;
  hs::Ref<hs::SceneObject> players, players1;
  hs::Ref<hs::Text> killedEnemies;
  int TotalEnemies = 0;
  int KilledEnem = 0;
  hs::Ref<hs::SceneObject> Player;

  void on_create() override;
  void on_start() override;
  void on_frame() override;

  void EnemyKilled();
  void InitObjeiveMech();
  void PreObjective();
  void Progressed();
  void Pauseenemies();
  void Resumeenemies();
  void SwitchPlayerPosition(const hs::SceneObject* target);
  void settextontext(const std::string* text);
  void checklastobjective(const std::string& text);
  void on_highlightedtext();
  void off_highlightedtext();
  void level_caseScenerio(int progress);
  void OutOfViewProcess();

  // Seconds the clock gives per enemy of a mission.
  static float SecondsPerEnemy(int mission);

 private:
  Level* CurrentLevel() const;
  Objective* ObjectiveAt(int index) const;
  void UpdateCounter();
  void BringIn(Objective& o);
  void ApplyLists(Objective& o);
  void ShowAssociated(bool shown);
  void HideAssociatedObject(int objective, int index);
  void SetFadeAlpha(float a);

  hs::Subscription on_enemy_killed_;
};
