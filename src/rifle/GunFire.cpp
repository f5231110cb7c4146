// Firing, the bullet-time opening, the late-frame camera hand-over and the return of control.
#include <algorithm>

#include "animals/DamageManager.h"
#include "bulletcam/bulletDetector.h"
#include "bulletcam/follow.h"
#include "core/GlobalScripts.h"
#include "kits/smooth_follow.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "missions/ScoreManager.h"
#include "platform/animation/tween.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "rifle/Gun.h"

namespace {
void show(const hs::Ref<hs::SceneObject>& object, bool shown) {
  if (hs::SceneObject* o = object.get()) o->set_active(shown);
}
void show(const hs::Ref<hs::Image>& image, bool shown) {
  if (hs::Image* i = image.get()) i->object().set_active(shown);
}
void enable(hs::Camera* camera, bool on) {
  if (camera) camera->set_enabled(on);
}
hs::SceneObject* child(hs::SceneObject* o, int i) {
  if (!o || o->transform().child_count() <= i) return nullptr;
  return &o->transform().child(i).object();
}
void enable_animator(hs::SceneObject* o) {
  if (!o) return;
  if (auto* a = o->get_component<hs::Animator>()) a->set_enabled(true);
}
void slow_motion_now(float value, float length) {
  if (bulletDetector* d = bulletDetector::instance.get().get()) d->slowMotionNow(value, length);
}
}  // namespace

hs::SceneObject* Gun::live_bullet() const {
  hs::SceneObject* b = bullet.get();
  return b && !b->destroy_pending() ? b : nullptr;
}

// Shoot ------------------------------------------------------------------------------------
void Gun::Shoot() {
  const double now = hs::time().time;
  if (!Active || now <= timefire + FireRate || gunState != Ready) return;
  // While a bullet-time shot holds the view, a new bullet could never be launched: the shot
  // is not taken, so it does not cost a round.
  if (hs::Camera* cam = NormalCamera.get(); cam && !cam->enabled()) return;
  if (AmmoIn > 0) {
    if (hs::FPSController* m = FPSmotor.get()) m->recoil = KickPower;
    PlaySound(SoundGunFire);
    for (int i = 0; i < BulletNum; ++i)
      if (Bullets) LaunchBullet();
    boltout = false;
    if (auto* anim = get_component<hs::Animation>()) {
      anim->stop();
      anim->play(ShootPose);
    }
    timefire = cooldowntime = static_cast<float>(now);
    if (SemiAuto) {
      EjectShell();
      if (Clip < 1) {
        gunState = ReloadPending;
      } else {
        AmmoIn = 1;
        --Clip;
      }
    } else {
      gunState = Cooldown;
      --AmmoIn;
    }
  }
  if (Clip < 1) gunState = ReloadPending;
}

bool Gun::LastKillMissing() const {
  GamePlay_UI_Handler_Tarn* hud = GamePlay_UI_Handler_Tarn::instance.get().get();
  if (!hud) return false;
  return hud->KillTarget(GlobalScripts::CurrLevelIndex) - DamageManager::KilledAnimal == 1;
}

void Gun::LaunchBullet() {
  hs::Camera* cam = NormalCamera.get();
  if (!cam) return;
  const hs::Screen& screen = hs::screen();
  hs::Vec3 centre{static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f,
                  0};
  hs::Vec3 launch = cam->screen_to_world_point(centre);
  follow::followChk = simpleAim && simpleAim->color == hs::Color::green();
  hs::Transform& view = cam->transform();
  hs::SceneObject& b = engine().instantiate(Bullets, launch, view.rotation());
  bullet = &b;
  if (auto* flight = b.get_component<hs::ActionBullet>()) flight->ballistics.wind = Ballistic.wind;
  restorePending_ = true;
  auto spread = [this] { return static_cast<float>(hs::random::range(-Spread, Spread)); };
  float r1 = spread(), r2 = spread(), r3 = spread();
  hs::Vec3 aim = view.forward() + hs::Vec3{Offset.x + r1, Offset.y + r2, r3} * 0.001f;
  b.transform().set_rotation(hs::Quat::look_rotation(aim, view.up()));
  if (follow::followChk && LastKillMissing())
    StartBulletTime();
  else
    HS_INVOKE(bulletOn, kBulletOnDelay);
}

void Gun::bulletOn() {
  if (hs::SceneObject* b = live_bullet())
    if (auto* flight = b->get_component<hs::ActionBullet>()) flight->set_enabled(true);
}

// Bullet time ------------------------------------------------------------------------------
void Gun::StartBulletTime() {
  hs::Camera* follow_cam = followCam.get();
  if (follow_cam) {
    if (hs::SceneObject* p = followInitialPosition.get())
      follow_cam->transform().set_rotation(p->transform().rotation());
    follow_cam->set_enabled(true);
  }
  if (hs::ParticleEffect* glow = fireGlow.get()) glow->play();
  hs::Camera* cam = NormalCamera.get();
  // A bullet-time shot is already live: the new bullet stays as it is.
  if (!cam || !cam->enabled()) return;
  cam->set_enabled(false);
  enable(gunCam.get(), false);
  bulletTime_ = true;
  bulletTimeFrame_ = hs::time().frame_count;
  impactFramed_ = false;
  ClearLastKillText();
  show(firstGun, true);
  for (auto& part : gunHideParts) show(part, false);
  if (TimeManager_Tarn* t = time.get()) t->DoSlowotion(0.01f, 300.0f);
  if (follow_cam)
    if (hs::SceneObject* end = followCamEndPosition.get())
      hs::tween::move_to(follow_cam->object(), end->transform().position(),
                         {.time = kOpeningSeconds});
  show(crossHairOwnUse, false);
  show(simpleAim, false);
  HS_START_ROUTINE(GunParts);
}

// The opening of a bullet-time shot; its waits are game time, so they crawl in real time.
// The camera's swing to the bullet is over in a twentieth of a second of real time, so the
// ride starts with the shot rather than after seconds of a still picture.
hs::Routine Gun::GunParts() {
  co_await hs::wait_seconds(kOpeningSeconds);
  hs::Camera* follow_cam = followCam.get();
  hs::SceneObject* b = live_bullet();
  if (follow_cam && b) {
    hs::tween::look_to(follow_cam->object(), b->transform().position(), {.time = 0.01f});
    follow_cam->transform().set_parent(&b->transform());
  }
  co_await hs::wait_seconds(0.0001f);
  if ((b = live_bullet()))
    if (auto* flight = b->get_component<hs::ActionBullet>()) flight->set_enabled(true);
  slow_motion_now(0.004f, 400.0f);
  co_await hs::wait_seconds(0.002f);
  enable_animator(child(live_bullet(), 0));
  co_await hs::wait_seconds(0.008f);
  enable_animator(child(live_bullet(), 1));
  co_await hs::wait_seconds(0.008f);
  b = live_bullet();
  hs::SceneObject* first = child(b, 0);
  hs::SceneObject* second = child(b, 1);
  if (first) first->set_active(false);
  if (second) second->set_active(false);
  if ((follow_cam = followCam.get()))
    if (auto* smooth = follow_cam->get_component<hs::SmoothFollow>()) smooth->set_enabled(true);
  slow_motion_now(0.1f, 400.0f);
  co_await hs::wait_seconds(0.004f);
  if (hs::ParticleEffect* glow = fireGlow.get()) glow->stop();
  show(firstGun, false);
  for (auto& part : gunHideParts) show(part, true);
}

// Skipping and the impact shot ---------------------------------------------------------------
void Gun::ClearLastKillText() {
  if (GamePlay_UI_Handler_Tarn* hud = GamePlay_UI_Handler_Tarn::instance.get().get()) {
    show(hud->hitText, false);
    show(hud->ScoreText, false);
  }
  if (ScoreManager* score = engine().find_component<ScoreManager>()) score->HideReadout();
}

// A click, a tap or Space: every shot shown in bullet time can be skipped.
void Gun::SkipInput() {
  // The press that fired the shot is not a skip of it.
  if (!InBulletTime() || hs::time().frame_count <= bulletTimeFrame_) return;
  const hs::Input& in = hs::input();
  if (in.get_key_down(hs::Key::space) || in.get_mouse_button_down(0)) SkipBulletTime();
}

void Gun::SkipBulletTime() {
  if (!bulletTime_) return;
  bulletTime_ = false;
  HS_STOP_ROUTINE(GunParts);
  if (hs::SceneObject* b = live_bullet()) {
    if (auto* flight = b->get_component<hs::ActionBullet>()) flight->set_enabled(true);
    for (int i = 0; i < 2; ++i)
      if (hs::SceneObject* part = child(b, i)) part->set_active(false);
  }
  if (hs::ParticleEffect* glow = fireGlow.get()) glow->stop();
  show(firstGun, false);
  for (auto& part : gunHideParts) show(part, true);
  // With the follow flag down the look-ahead rays slow nothing more and the hand-over below
  // gives the view back this frame.
  follow::followChk = false;
  if (hs::Camera* follow_cam = followCam.get()) {
    if (auto* smooth = follow_cam->get_component<hs::SmoothFollow>()) smooth->set_enabled(false);
    hs::tween::stop_all(follow_cam->object());
    follow_cam->transform().set_parent(nullptr);
  }
  if (TimeManager_Tarn* t = time.get()) t->DoSlowotion(1.0f, 1.0f);
  // The hunter aims again at once: the crosshair (or the scope) comes back with the view.
  show(simpleAim, true);
  if (Zooming) ShowAim(true);
  hs::log_info("bullet time skipped");
}

// Once the bullet has struck, the camera leaves it and stands off to the side of the shot,
// a few metres back, looking at where it struck: the animal fills the picture as it falls.
void Gun::FrameImpact(hs::SceneObject& b) {
  impactFramed_ = true;
  hs::Camera* follow_cam = followCam.get();
  if (!follow_cam) return;
  if (auto* smooth = follow_cam->get_component<hs::SmoothFollow>()) smooth->set_enabled(false);
  hs::tween::stop_all(follow_cam->object());
  hs::Transform& t = follow_cam->transform();
  t.set_parent(nullptr);
  const auto* flight = b.get_component<hs::ActionBullet>();
  const hs::Vec3 point = flight ? flight->last_impact_point() : b.transform().position();
  hs::Vec3 ahead = b.transform().forward();
  ahead.y = 0;
  ahead = ahead.length() > 1e-3f ? ahead.normalized() : hs::Vec3{0, 0, 1};
  const hs::Vec3 side = hs::cross(hs::Vec3::up(), ahead).normalized();
  const hs::Vec3 eye =
      point - ahead * kImpactBack + side * kImpactSide + hs::Vec3::up() * kImpactUp;
  t.set_position(eye);
  t.set_rotation(hs::Quat::look_rotation((point - eye).normalized(), hs::Vec3::up()));
  if (TimeManager_Tarn* tm = time.get()) tm->DoSlowotion(kImpactTimeScale, 1.0f);
}

// Late in the frame: the camera hand-over ----------------------------------------------------
void Gun::on_late_frame() {
  hs::SceneObject* b = live_bullet();
  hs::Camera* follow_cam = followCam.get();
  if (b && bulletTime_ && !impactFramed_)
    if (auto* flight = b->get_component<hs::ActionBullet>(); flight && flight->flight_ended())
      FrameImpact(*b);
  if (b && camDetachChk) {
    if (follow_cam) follow_cam->transform().set_parent(nullptr);
    camDetachChk = false;
  }
  if (!follow::followChk || !b) {
    hs::Camera* cam = NormalCamera.get();
    if (cam && !cam->enabled()) {
      cam->set_enabled(true);
      enable(gunCam.get(), true);
      enable(follow_cam, false);
    }
    return;
  }
  if (tempChk && follow_cam)
    if (hs::Transform* point = b->transform().find("point2"))
      hs::tween::move_to(follow_cam->object(), point->position(), {.time = 0.1f});
}

// Return of control ------------------------------------------------------------------------
void Gun::CamReset() {
  bulletTime_ = false;
  hs::time().time_scale = 1.0f;
  if (hs::Camera* follow_cam = followCam.get()) {
    hs::Transform& t = follow_cam->transform();
    if (hs::Camera* cam = NormalCamera.get()) t.set_parent(&cam->transform());
    if (auto* smooth = follow_cam->get_component<hs::SmoothFollow>()) smooth->set_enabled(false);
    hs::tween::stop_all(follow_cam->object());
    t.set_local_position(kFollowCamRestPosition);
    t.set_local_rotation(hs::Quat::euler(kFollowCamRestEuler));
  }
  show(simpleAim, true);
  if (Zooming) ShowAim(true);
}

bool Gun::FollowCamRides(const hs::SceneObject& b) const {
  hs::Camera* follow_cam = followCam.get();
  return follow_cam && follow_cam->object().parent_object() == &b;
}

void InstallBulletDestroyedHook() {
  if (hs::ActionBullet::destroyed_hook) return;
  hs::ActionBullet::destroyed_hook = [](hs::ActionBullet& dying) {
    Gun* gun = Gun::instance.get().get();
    // An older bullet going away must not end the bullet time of a newer one; it only lets
    // go of the follow camera if that still hangs under it.
    if (gun && !gun->IsCurrentBullet(dying.object())) {
      if (gun->FollowCamRides(dying.object())) gun->followCam->transform().set_parent(nullptr);
      return;
    }
    if (gun) {
      if (hs::Camera* follow_cam = gun->followCam.get())
        follow_cam->transform().set_parent(nullptr);
      gun->CamReset();
    }
    follow::followChk = false;
    if (gun) gun->tempChk = false;
  };
}
