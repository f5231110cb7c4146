#include "missions/ObjectiveHandler.h"

#include "animals/HuntEvents.h"
#include "core/GlobalScripts.h"
#include "core/Instance.h"
#include "core/SavedProgress.h"
#include "missions/Timer.h"
#include "platform/render/render.h"
#include "shell/SceneRefs.h"

// ---- start -------------------------------------------------------------------------------

void ObjectiveHandler::on_create() {
  on_enemy_killed_ = HuntEvents::enemy_killed.ref().connect([this] {
    if (Live(instance) == this) EnemyKilled();
  });
  int selection = SavedProgress::GetInt(SavedProgress::Selection, 0);
  hs::SceneObject* chosen = selection == 0   ? players.get()
                            : selection == 1 ? players1.get()
                                             : nullptr;
  if (chosen) {
    chosen->set_active(true);
    hs::Transform& t = chosen->transform();
    // First person: the body is not drawn, and the third child (the third-person extras)
    // is not shown.
    if (t.child_count() > 0)
      if (auto* body = t.child(0).object().get_component<hs::SkinnedMeshRenderer>())
        body->set_enabled(false);
    if (t.child_count() > 2) t.child(2).object().set_active(false);
  }
  instance = hs::Ref<ObjectiveHandler>(this);
  AllObjectivesTemp = AllObjectives;
  currentLevel = GlobalScripts::CurrLevelIndex;
}

void ObjectiveHandler::on_start() {
  Started = false;
}

// ---- lookups -----------------------------------------------------------------------------

Level* ObjectiveHandler::CurrentLevel() const {
  if (currentLevel < 0 || static_cast<size_t>(currentLevel) >= AllObjectives.size()) return nullptr;
  return AllObjectives[currentLevel].get();
}

Objective* ObjectiveHandler::ObjectiveAt(int index) const {
  Level* level = CurrentLevel();
  if (!level || index < 0 || static_cast<size_t>(index) >= level->All.size()) return nullptr;
  return &level->All[index];
}

float ObjectiveHandler::SecondsPerEnemy(int mission) {
  if (mission <= 5) return 80;
  if (mission <= 10) return 60;
  return 40;
}

void ObjectiveHandler::UpdateCounter() {
  if (killedEnemies)
    killedEnemies->text = std::to_string(KilledEnem) + "/" + std::to_string(TotalEnemies);
}

// ---- kills -------------------------------------------------------------------------------

void ObjectiveHandler::EnemyKilled() {
  // Missions without objective data (the hunts) have no current objective.
  Objective* current = ObjectiveAt(Progress);
  bool kill_objective = current && current->type == ObjectiveTypes::Kill;
  if (!kill_objective && Enemies == 0) return;
  --Enemies;
  ++KilledEnem;
  UpdateCounter();
}

// ---- staged objectives -------------------------------------------------------------------

void ObjectiveHandler::BringIn(Objective& o) {
  for (AssociatedObject& a : o.AsociatedObjects) {
    if (a.Prefab) {
      hs::SceneObject* anchor = a.AObject.get();
      hs::Vec3 pos = anchor ? anchor->transform().position() : hs::Vec3{};
      hs::Quat rot = anchor ? anchor->transform().rotation() : hs::Quat{};
      a.Instanced = hs::Ref<hs::SceneObject>(&engine().instantiate(a.Prefab, pos, rot));
    } else {
      shell::Show(a.AObject);
    }
  }
}

void ObjectiveHandler::ApplyLists(Objective& o) {
  if (!o.Use) return;
  for (auto& e : o.AsociatedObjectsToEnable) shell::Show(e);
  for (auto& d : o.AsociatedObjectsToDisable) shell::Hide(d);
}

void ObjectiveHandler::InitObjeiveMech() {
  Progress = 0;
  Started = true;
  currentLevel = GlobalScripts::CurrLevelIndex;
  Objective* first = ObjectiveAt(0);
  if (first && first->type == ObjectiveTypes::Kill)
    Enemies = static_cast<int>(first->AsociatedObjects.size());
  if (Timer* timer = Live(Timer::TimeManager_Tarn))
    timer->time = SecondsPerEnemy(currentLevel) * static_cast<float>(Enemies);
  if (first) {
    BringIn(*first);
    if (first->SwitchPlayer) SwitchPlayerPosition(first->PositionRef.get());
    ApplyLists(*first);
  }
  TotalEnemies = Enemies;
  UpdateCounter();
}

void ObjectiveHandler::PreObjective() {
  Progress = 0;
  if (Objective* first = ObjectiveAt(0)) ApplyLists(*first);
}

void ObjectiveHandler::Progressed() {
  ++Progress;
  level_caseScenerio(Progress);
  Level* level = CurrentLevel();
  int count = level ? static_cast<int>(level->All.size()) : 0;
  if (Progress < count) {
    if (toFade) toFade->object().set_active(true);
    fading = fadeIn = true;
    fadeOut = false;
    return;
  }
  // The last objective is done: clear away what it brought in.
  if (Objective* last = ObjectiveAt(count - 1))
    for (AssociatedObject& a : last->AsociatedObjects) {
      if (!a.DisableOnNext) continue;
      if (hs::SceneObject* copy = a.Instanced.get())
        engine().destroy(copy);
      else
        shell::Hide(a.AObject);
    }
}

void ObjectiveHandler::ShowAssociated(bool shown) {
  Objective* current = ObjectiveAt(Progress);
  if (!current || current->type != ObjectiveTypes::Kill) return;
  for (AssociatedObject& a : current->AsociatedObjects)
    if (a.DisableOnNext) shell::SetShown(a.AObject, shown);
}

void ObjectiveHandler::Pauseenemies() {
  ShowAssociated(false);
}
void ObjectiveHandler::Resumeenemies() {
  ShowAssociated(true);
}

void ObjectiveHandler::SwitchPlayerPosition(const hs::SceneObject* target) {
  hs::SceneObject* p = Player.get();
  if (p && target) p->transform().set_position(target->transform().position());
}

// ---- banner ------------------------------------------------------------------------------

void ObjectiveHandler::settextontext(const std::string* text) {
  if (lastcheckpointtext) lastcheckpointtext->text = text ? *text : std::string();
  HS_INVOKE(on_highlightedtext, 0.1f);
  HS_INVOKE(off_highlightedtext, 3.0f);
}

void ObjectiveHandler::checklastobjective(const std::string& text) {
  if (lastcheckpointtext) lastcheckpointtext->text = text;
  HS_INVOKE(on_highlightedtext, 3.0f);
  HS_INVOKE(off_highlightedtext, 8.0f);
}

void ObjectiveHandler::on_highlightedtext() {
  if (lastcheckpointtext)
    if (hs::SceneObject* banner = lastcheckpointtext->object().parent_object())
      banner->set_active(true);
}

void ObjectiveHandler::off_highlightedtext() {
  if (lastcheckpointtext)
    if (hs::SceneObject* banner = lastcheckpointtext->object().parent_object())
      banner->set_active(false);
}

// ---- scripted steps by mission -----------------------------------------------------------

void ObjectiveHandler::HideAssociatedObject(int objective, int index) {
  Level* level = CurrentLevel();
  if (!level || objective >= static_cast<int>(level->All.size())) return;
  auto& objects = level->All[objective].AsociatedObjects;
  if (index < static_cast<int>(objects.size())) shell::Hide(objects[index].AObject);
}

void ObjectiveHandler::level_caseScenerio(int progress) {
  int L = GlobalScripts::CurrLevelIndex;
  if (L == 1 && progress == 3) {
    checklastobjective(" Now Shoot Barral to Destroy Tank ");
  } else if (L == 1 && progress == 4) {
    checklastobjective(" Go to the Final Check Point. ");
  } else if (L == 2 && progress == 3) {
    checklastobjective("Congratulations All prisoners are free Now");
    HS_INVOKE(Progressed, 3.0f);
  } else if ((L == 11 || L == 12) && progress == 2) {
    HideAssociatedObject(0, 1);
    HS_INVOKE(Progressed, 3.0f);
  } else if (L == 13 && progress == 2) {
    HideAssociatedObject(0, 2);
    HideAssociatedObject(0, 3);
  } else if (L == 14 && progress == 2) {
    HideAssociatedObject(0, 1);
  }
}

// ---- fade --------------------------------------------------------------------------------

void ObjectiveHandler::SetFadeAlpha(float a) {
  if (toFade) toFade->color.a = a;
}

void ObjectiveHandler::on_frame() {
  if (!Started || !fading || !toFade) return;
  float dt = hs::time().delta;
  float alpha = toFade->color.a;
  if (fadeIn) {
    if (alpha < 1) {
      SetFadeAlpha(alpha + dt);
      return;
    }
    fadeIn = false;
    fadeOut = true;
    OutOfViewProcess();
  } else if (fadeOut) {
    if (alpha > 0) {
      SetFadeAlpha(alpha - dt);
      return;
    }
    fading = fadeIn = fadeOut = false;
    toFade->object().set_active(false);
  }
}

void ObjectiveHandler::OutOfViewProcess() {
  if (Objective* previous = ObjectiveAt(Progress - 1))
    for (AssociatedObject& a : previous->AsociatedObjects) {
      if (!a.DisableOnNext) continue;
      if (a.Prefab) {
        if (hs::SceneObject* copy = a.Instanced.get()) engine().destroy(copy);
      } else {
        shell::Hide(a.AObject);
      }
    }
  Objective* current = ObjectiveAt(Progress);
  if (!current) return;
  BringIn(*current);
  if (current->type == ObjectiveTypes::Kill)
    Enemies = static_cast<int>(current->AsociatedObjects.size());
  if (current->SwitchPlayer) SwitchPlayerPosition(current->PositionRef.get());
  ApplyLists(*current);
}
