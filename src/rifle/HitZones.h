#pragma once
// The hit zones on an animal: colliders that turn a bullet impact into damage on the
// animal's damage component and a shot reward on the HUD.
#include "animals/DamageManager.h"
#include "kits/action_camera.h"

// Head and body share everything but the HUD reward and their defaults.
class DamagingHitZone : public hs::HitZone {
 public:
  int Suffix;
  float DamageMult;
  hs::Ref<DamageManager> damageManage;

  void on_start() override;
  void OnHit(const hs::RaycastHit& hit, hs::ActionBullet& bullet) override;
  // The damage a bullet deals here: the multiple truncated toward zero.
  int DamageFor(int bullet_damage) const;

 protected:
  DamagingHitZone(int suffix, float mult) : Suffix(suffix), DamageMult(mult) {}
  virtual void Reward() = 0;
  // The copy takes the damage component of its own animal when it starts.
  template <class Zone>
  Zone& copy_as(hs::SceneObject& target) const {
    Zone& zone = target.add<Zone>();
    copy_settings_to(zone);
    zone.Suffix = Suffix;
    zone.DamageMult = DamageMult;
    return zone;
  }
};

class Hit_Body : public DamagingHitZone {
 public:
  Hit_Body() : DamagingHitZone(0, 1.0f) {}
  hs::HitZone& copy_onto(hs::SceneObject& target) const override {
    return copy_as<Hit_Body>(target);
  }

 protected:
  void Reward() override;
};

class Hit_Head : public DamagingHitZone {
 public:
  Hit_Head() : DamagingHitZone(DamageManager::kHeadShotSuffix, 3.0f) {}
  hs::HitZone& copy_onto(hs::SceneObject& target) const override {
    return copy_as<Hit_Head>(target);
  }

 protected:
  void Reward() override;
};

// Scenery that shows an impact: sound and effect, no damage, no reward.
class Hit_Normal : public hs::HitZone {
 public:
  hs::HitZone& copy_onto(hs::SceneObject& target) const override {
    auto& zone = target.add<Hit_Normal>();
    copy_settings_to(zone);
    return zone;
  }
};

// Data holder for an impact effect and how long it stays.
class HitEffect : public hs::Component {
 public:
  hs::Ref<hs::SceneObject> Effect;
  float DestroyAfter = 5.0f;
  // Edits of the value never leave it below 0.
  void SetDestroyAfter(float seconds);
  void OnValidate();
};
