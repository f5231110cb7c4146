#pragma once
// The rifle controller on each first-person rifle model: scope zoom (HUD slider and steps),
// field of view and look sensitivity while zoomed, the walking sway, the bolt and reload
// cycle, spent cases and sounds; firing, the bullet-time opening on the mission's last shot
// and the return of control when the bullet is gone.
#include <cstdint>
#include <string>
#include <vector>

#include "bulletcam/BulletTimeState.h"
#include "bulletcam/bulletRayHit.h"
#include "kits/fps_controller.h"
#include "missions/TimeManager_Tarn.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/routine.h"
#include "platform/core/run_state.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

enum RifleState { Ready = 0, Cooldown = 1, Bolting = 2, ReloadPending = 3, Reloading = 4 };

class Gun : public bulletRayHit {
 public:
  using ObjectRef = hs::Ref<hs::SceneObject>;

  // Where the follow camera rests under the main camera between bullet-time shots.
  static constexpr hs::Vec3 kFollowCamRestPosition{-0.545f, 0.0699997f, -0.982f};
  static constexpr hs::Vec3 kFollowCamRestEuler{0.0f, 27.055f, 0.0f};
  static constexpr float kBulletOnDelay = 0.01f;
  static constexpr float kMinPitch = 0.5f;
  // Game seconds (at a time scale of 0.01) from the shot to the bullet's flight.
  static constexpr float kOpeningSeconds = 0.0005f;
  // The time scale the fall is watched at, once the bullet has struck.
  static constexpr float kImpactTimeScale = 0.5f;
  static inline const char* const kSkipHint = "CLICK, TAP OR SPACE TO SKIP";
  // Where the impact shot is taken from, metres: back along the shot, aside, up.
  static constexpr float kImpactBack = 5.0f, kImpactSide = 3.0f, kImpactUp = 1.2f;

  static inline hs::RunValue<hs::Ref<Gun>> instance{nullptr};
  // Set by the look-ahead rays when the followed bullet has no target ahead.
  static inline hs::RunValue<bool>& camDetachChk = BulletTimeState::camDetachChk;

  bool Active = true;
  std::string DisplayName;  // the rifle's name, as the shop's card gives it
  hs::Template Bullets;
  hs::Template Shell;
  ObjectRef ShellSpawn;
  hs::Ref<hs::Camera> NormalCamera;
  float FireRate = 0.2f;
  float KickPower = 10.0f;
  std::vector<float> ZoomFOVLists;
  int IndexZoom = 0;
  hs::Vec2 Offset{0, 0};
  float CooldownTime = 0.8f;
  float BoltTime = 0.35f;
  bool HideGunWhileZooming = true;
  hs::AudioClipRef SoundGunFire, SoundBoltEnd, SoundBoltStart, SoundReloadStart, SoundReloadEnd;
  float MouseSensitive = 1.0f;
  // The player's look speed through the scope (Settings), as a factor of the rifle's own.
  float ZoomSensitivityScale = 1.0f;
  bool Zooming = false;
  bool SemiAuto = false;
  bool InfinityAmmo = true;
  int BulletNum = 1;
  int Spread = 0;
  int Clip = 30;
  int ClipSize = 30;
  int AmmoIn = 1;
  int AmmoPack = 90;
  float fovTemp = 60.0f;
  std::string IdlePose = "Idle";
  std::string ShootPose = "Shoot";
  std::string ReloadPose = "Reload";
  std::string BoltPose = "Bolt";
  hs::Ref<hs::FPSController> FPSmotor;
  hs::Ref<hs::Image> crossHairOwnUse;
  hs::Ref<hs::Image> simpleAim;
  hs::Ref<hs::Slider> mainSlider;
  hs::Ref<hs::Camera> followCam, gunCam;
  ObjectRef firstGun;
  std::vector<ObjectRef> gunHideParts;
  hs::Ref<TimeManager_Tarn> time;
  ObjectRef followCamEndPosition;
  bool tempChk = false;
  ObjectRef followInitialPosition;
  hs::Ref<hs::ParticleEffect> fireGlow;
  // How this rifle's rounds fly (the bullet template flies them so): the aim ray follows the
  // same arc, and the scope's holdover marks show its drop.
  hs::Ballistics Ballistic;

  void SetActive(bool active);
  void ZoomDelta(int plus);
  void Reload();
  void Zoom();
  void ZoomToggle();
  void OffsetAdjust(hs::Vec2 adj);
  void sliderValue();
  // The zoom as one scale, as the HUD slider shows it: 0 unzoomed, k for level k - 1.
  int ZoomPosition() const;
  void Shoot();
  void bulletOn();
  void CamReset();
  // A shot of this rifle is being shown in bullet time (the follow camera has the view).
  bool InBulletTime() const { return bulletTime_ && live_bullet() != nullptr; }
  // The player has seen enough: normal time and the view come back at once, and the bullet
  // flies on at full speed to whatever it was going to hit.
  void SkipBulletTime();
  // Whether `b` is the bullet of this rifle's last shot.
  bool IsCurrentBullet(const hs::SceneObject& b) const { return bullet.get() == &b; }
  // Whether the follow camera hangs under bullet `b`.
  bool FollowCamRides(const hs::SceneObject& b) const;

  // Read-outs for the HUD and tests.
  int gun_state() const { return gunState; }
  float mouse_sensitive_zoom() const { return MouseSensitiveZoom; }
  hs::SceneObject* live_bullet() const;
  hs::Vec3 rest_position() const { return positionTemp; }

  void on_create() override;
  void on_start() override;
  void on_frame() override;
  void on_physics_step() override;
  void on_late_frame() override;

 private:
  hs::Routine GunParts();
  void RunState(hs::Animation& anim);
  void ReadyStep(hs::Animation& anim);
  void BoltingStep(hs::Animation& anim);
  void ReloadPendingStep(hs::Animation& anim);
  void ReloadingStep(hs::Animation& anim);
  void StartClip(hs::Animation& anim, const std::string& clip);
  void EaseFieldOfView();
  void PlaySound(const hs::AudioClipRef& clip);
  void EjectShell();
  void LaunchBullet();
  void StartBulletTime();
  bool LastKillMissing() const;
  void CaptureRestPose();
  void ShowAim(bool zoomed);
  void SyncSlider();
  void RestoreNormalTime();

  float MouseSensitiveZoom = 0.5f;
  bool boltout = false;
  float timefire = 0.0f;
  int gunState = Ready;
  hs::Ref<hs::AudioSource> audiosource;
  float cooldowntime = 0.0f;
  hs::Quat rotationTemp;
  hs::Vec3 positionTemp;
  ObjectRef bullet;
  bool restCaptured_ = false;
  // A shot of this rifle slowed time; normal time comes back once its bullet is gone. Other
  // owners of the time scale (the briefing freeze, pause and outcome panels) are left alone.
  bool restorePending_ = false;
  bool bulletTime_ = false;    // the follow camera shows this rifle's shot
  bool impactFramed_ = false;  // the follow camera has been put where it watches the animal
  std::uint64_t bulletTimeFrame_ = 0;
  void SkipInput();
  void FrameImpact(hs::SceneObject& bullet);
  void ClearLastKillText();
};

// The look speed while zoomed, as a share of the unzoomed one, for a view of `fov` degrees.
float ZoomedLookScale(float fov, float unzoomed_fov);

// Runs when a bullet goes away: for the rifle's own current bullet it frees the follow camera
// and gives the view and normal time back to the player. Installed by the first rifle that is
// created.
void InstallBulletDestroyedHook();
