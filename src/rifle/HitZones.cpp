/*
 * Turns a bullet hit into a HUD reward, damage on the animal's DamageManager, and sound and effect
 * at the impact, with the zone type supplying its own Reward().
 */
#include "rifle/HitZones.h"

#include <algorithm>

#include "missions/GamePlay_UI_Handler_Tarn.h"

void DamagingHitZone::on_start() {
  // A component assigned beforehand wins over the lookup on RootObject.
  if (!damageManage)
    if (hs::SceneObject* root = RootObject.get()) damageManage = root->get_component<DamageManager>();
}

int DamagingHitZone::DamageFor(int bullet_damage) const {
  // With DamageMult 1.5, a bullet of 25 gives 37.5 and so 37.
  return static_cast<int>(DamageMult * static_cast<float>(bullet_damage));
}

void DamagingHitZone::OnHit(const hs::RaycastHit& hit, hs::ActionBullet& bullet) {
  // Stands outside the check below, so the shot is rewarded even when no DamageManager is found.
  Reward();
  float distance = hs::distance(bullet.launch_point(), hit.point);
  if (DamageManager* dm = damageManage.get()) {
    hs::Vec3 push = bullet.forward() * static_cast<float>(bullet.hit_force);
    dm->ApplyDamage(DamageFor(bullet.damage), push, distance, Suffix);
  }
  AddAudio(hit.point);
  ImpactEffect(hit);
}

void Hit_Body::Reward() {
  if (auto* hud = GamePlay_UI_Handler_Tarn::instance.get().get()) hud->BodyShotScore();
}

void Hit_Head::Reward() {
  if (auto* hud = GamePlay_UI_Handler_Tarn::instance.get().get()) hud->HeadShotScore();
}

void HitEffect::SetDestroyAfter(float seconds) {
  DestroyAfter = seconds;
  // Shares the clamp used for edits, so -2 is stored as 0.
  OnValidate();
}

void HitEffect::OnValidate() { DestroyAfter = std::max(DestroyAfter, 0.0f); }
