#pragma once
// Damage of a huntable animal: takes the hits of the rifle's hit zones, counts the kill for
// the mission once, pays the score and swaps the animal for a dead body in its last pose.
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/run_state.h"

class DamageManager : public hs::Component {
 public:
  static constexpr int kHeadShotSuffix = 2;  // dead-body index and ×5 score of a head shot
  static constexpr int kHeadShotMultiplier = 5;
  static constexpr float kAnimalRemoveDelay = 1.0f;
  static constexpr float kBodyRemoveDelay = 5.0f;

  std::vector<hs::Template> deadbody;
  std::vector<hs::AudioClipRef> hitsound;  // carried with the animal for its hit zones
  int hp = 100;
  int Score = 10;
  float distancedamage = 0;  // metres, of the last damaging shot
  // Animals killed in the current mission.
  static inline hs::RunValue<int> KilledAnimal{0};
  bool isDead = false;

  void on_start() override;
  void on_frame() override;

  void ApplyDamage(int damage, hs::Vec3 push, float distance, int suffix);
  void ApplyDamage(int damage, hs::Vec3 push, float distance);
  void Dead(int suffix);
  void AfterDead(int suffix);
  static void CopyTransformsRecurse(hs::Transform& source, hs::Transform& target);

 private:
  // A death pays its points once, even when no dead body could replace the animal and the
  // per-frame check keeps finding it at 0 hit points.
  bool scored_ = false;
};
