#include "rifle/Gun.h"

#include <algorithm>
#include <cmath>

#include "bulletcam/camRAy.h"
#include "core/GlobalScripts.h"
#include "core/SavedProgress.h"
#include "missions/GamePlay_UI_Handler_Tarn.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "rifle/MissionWind.h"

namespace {
void show(const hs::Ref<hs::Image>& image, bool shown) {
  if (hs::Image* i = image.get()) i->object().set_active(shown);
}
void show(const hs::Ref<hs::SceneObject>& object, bool shown) {
  if (hs::SceneObject* o = object.get()) o->set_active(shown);
}
}  // namespace

// Start-up ---------------------------------------------------------------------------------
void Gun::CaptureRestPose() {
  if (restCaptured_) return;
  restCaptured_ = true;
  rotationTemp = transform().local_rotation();
  positionTemp = transform().local_position();
}

void Gun::on_create() {
  InstallBulletDestroyedHook();
  CaptureRestPose();
  // The sway lifts the rifle back into place: it comes up into view when it is drawn.
  transform().set_local_position(positionTemp - hs::Vec3::up());
}

void Gun::on_start() {
  instance = hs::Ref<Gun>(this);
  if (auto* anim = get_component<hs::Animation>()) anim->animate_offscreen = true;
  FPSmotor = transform().root().object().get_component_in_children<hs::FPSController>(true);
  Zooming = false;
  audiosource = get_component<hs::AudioSource>();
  if (hs::Camera* cam = NormalCamera.get()) fovTemp = cam->field_of_view;
  AmmoIn = std::min(AmmoIn, 1);
  ZoomSensitivityScale = SavedProgress::ZoomSensitivityScale();
}

// Operations -------------------------------------------------------------------------------
void Gun::SetActive(bool active) {
  CaptureRestPose();
  Active = active;
  object().set_active(active);
  if (active) instance = hs::Ref<Gun>(this);
  Zooming = false;
  IndexZoom = 0;
  transform().set_local_position(positionTemp - hs::Vec3::up());
  if (hs::Camera* cam = NormalCamera.get()) cam->field_of_view = fovTemp;
  if (active) SyncSlider();
}

// The wheel walks one scale: unzoomed, then each level. The first step up brings the
// scope up at the widest level and the last step down puts it away.
void Gun::ZoomDelta(int plus) {
  if (!Active) return;
  int last = static_cast<int>(ZoomFOVLists.size()) - 1;
  if (plus > 0) {
    if (!Zooming && last >= 0) {
      Zooming = true;
      IndexZoom = 0;
    } else if (IndexZoom < last) {
      ++IndexZoom;
    }
  } else if (Zooming && IndexZoom > 0) {
    --IndexZoom;
  } else {
    Zooming = false;
  }
  SyncSlider();
}

void Gun::Reload() {
  if (gunState != Ready) return;
  AmmoIn = 0;
  Clip = 0;
  gunState = ReloadPending;
}

void Gun::Zoom() {
  Zooming = !Zooming;
  SyncSlider();
}

void Gun::ZoomToggle() {
  Zooming = true;
  if (IndexZoom < static_cast<int>(ZoomFOVLists.size()) - 1) {
    ++IndexZoom;
  } else {
    Zooming = false;
    IndexZoom = 0;
  }
  SyncSlider();
}

int Gun::ZoomPosition() const {
  return Zooming ? IndexZoom + 1 : 0;
}

// The slider shows the zoom and its change event brings the scope picture, the crosshair
// and the music in line, so every way of zooming ends in the same state.
void Gun::SyncSlider() {
  if (hs::Slider* s = mainSlider.get()) s->set_value(static_cast<float>(ZoomPosition()));
}

void Gun::OffsetAdjust(hs::Vec2 adj) {
  Offset = Offset + adj;
}

void Gun::ShowAim(bool zoomed) {
  show(crossHairOwnUse, zoomed);
  show(simpleAim, !zoomed);
}

void Gun::sliderValue() {
  hs::Slider* slider = mainSlider.get();
  if (!slider) return;
  float value = slider->value();
  // Position 0 is the unzoomed view, which keeps the level for the next zoom; position k
  // is zoom level k - 1.
  if (value >= 1 && IndexZoom <= static_cast<int>(ZoomFOVLists.size()) - 1)
    IndexZoom = static_cast<int>(value) - 1;
  GamePlay_UI_Handler_Tarn* hud = GamePlay_UI_Handler_Tarn::instance.get().get();
  if (value > 0) {
    ShowAim(true);
    Zooming = true;
    if (hud) {
      show(hud->slidermusic, true);
      show(hud->gameplaymusic, false);
    }
  } else if (value == 0) {
    if (hud) {
      show(hud->slidermusic, false);
      show(hud->gameplaymusic, true);
    }
    Zooming = false;
    ShowAim(false);
  }
}

// Every frame ------------------------------------------------------------------------------
void Gun::RestoreNormalTime() {
  if (!restorePending_ || live_bullet()) return;
  float scale = hs::time().time_scale;
  // A scale of 0 is a panel's pause: the panel gives time back itself.
  if (scale == 1.0f || scale == 0.0f) return;
  restorePending_ = false;
  if (TimeManager_Tarn* t = time.get()) t->DoSlowotion(1.0f, 1.0f);
}

void Gun::on_frame() {
  SkipInput();
  RestoreNormalTime();
  // A reload or a rifle switch may have put the scope away: the slider follows.
  if (Active) SyncSlider();
  hs::FPSController* motor = FPSmotor.get();
  hs::Camera* cam = NormalCamera.get();
  if (HideGunWhileZooming && motor && cam && cam->enabled()) motor->HideGun(!Zooming);
  // The mission's wind carries the round; the aim ray follows the arc of the rifle in hand
  // through it.
  Ballistic.wind = MissionWind::Of(GlobalScripts::CurrLevelIndex).velocity();
  if (Active && cam)
    if (auto* aim = cam->get_component<camRAy>()) aim->arc = Ballistic;
  hs::Animation* anim = get_component<hs::Animation>();
  if (!anim || !Active) return;
  RunState(*anim);
  // The look speed is worked out from this frame's field of view, so that the next look
  // turns the picture as far at every point of the zoom's easing.
  EaseFieldOfView();
  if (motor) {
    float sensitivity = Zooming ? MouseSensitiveZoom : MouseSensitive;
    motor->sensitivity_multiplier_x = sensitivity;
    motor->sensitivity_multiplier_y = sensitivity;
    motor->scope_noise = Zooming;
  }
  if (hs::AudioSource* a = audiosource.get()) a->pitch = std::max(hs::time().time_scale, kMinPitch);
}

// The easing is per frame, as the scope has always felt.
void Gun::EaseFieldOfView() {
  hs::Camera* cam = NormalCamera.get();
  if (!cam) return;
  if (Zooming) {
    if (ZoomFOVLists.empty()) return;
    int i = std::clamp(IndexZoom, 0, static_cast<int>(ZoomFOVLists.size()) - 1);
    float z = ZoomFOVLists[static_cast<size_t>(i)];
    cam->field_of_view += (z - cam->field_of_view) / 10.0f;
    MouseSensitiveZoom =
        MouseSensitive * ZoomedLookScale(cam->field_of_view, fovTemp) * ZoomSensitivityScale;
  } else {
    cam->field_of_view += (fovTemp - cam->field_of_view) / 10.0f;
  }
}

// A mouse count moves the picture the same distance at every magnification: the turn per
// count shrinks with the tangent of half the field of view, the view the screen spans.
float ZoomedLookScale(float fov, float unzoomed_fov) {
  constexpr float kHalfRad = hs::kDeg2Rad * 0.5f;
  const float wide = std::tan(std::clamp(unzoomed_fov, 1.0f, 170.0f) * kHalfRad);
  return std::tan(std::clamp(fov, 0.1f, 170.0f) * kHalfRad) / wide;
}

// State machine ----------------------------------------------------------------------------
void Gun::StartClip(hs::Animation& anim, const std::string& clip) {
  anim.set_clip(clip);
  anim.cross_fade(clip, 0.5f);
}

void Gun::RunState(hs::Animation& anim) {
  switch (gunState) {
    case Ready:
      ReadyStep(anim);
      break;
    case Cooldown:
      if (hs::time().time >= cooldowntime + CooldownTime) gunState = Ready;
      break;
    case Bolting:
      BoltingStep(anim);
      break;
    case ReloadPending:
      ReloadPendingStep(anim);
      break;
    case Reloading:
      ReloadingStep(anim);
      break;
    default:
      break;
  }
}

void Gun::ReadyStep(hs::Animation& anim) {
  if (AmmoIn > 0) return;
  if (Clip <= 0) {
    gunState = ReloadPending;
    return;
  }
  StartClip(anim, BoltPose);
  gunState = Bolting;
  if (Zooming)
    if (hs::FPSController* m = FPSmotor.get()) {
      m->camera_roll_offset = {0, 0, 20};
      m->recoil = 0.2f;
    }
  PlaySound(SoundBoltStart);
  --Clip;
}

void Gun::BoltingStep(hs::Animation& anim) {
  anim.play();
  const hs::AnimationState* bolt = anim.state(BoltPose);
  float t = bolt ? bolt->normalized_time() : 1.0f;
  if (t > BoltTime && !boltout) {
    EjectShell();
    boltout = true;
    if (Zooming)
      if (hs::FPSController* m = FPSmotor.get()) {
        m->camera_roll_offset = {0, 0, -5};
        m->recoil = 0.1f;
      }
  }
  if (t > 0.9f) {
    gunState = Ready;
    AmmoIn = 1;
    anim.cross_fade(IdlePose, 0.5f);
    PlaySound(SoundBoltEnd);
  }
}

void Gun::ReloadPendingStep(hs::Animation& anim) {
  if (!anim.has_clip(ReloadPose) || (AmmoPack <= 0 && !InfinityAmmo)) {
    gunState = Ready;
    return;
  }
  StartClip(anim, ReloadPose);
  gunState = Reloading;
  Zooming = false;
  PlaySound(SoundReloadStart);
}

void Gun::ReloadingStep(hs::Animation& anim) {
  if (!anim.has_clip(ReloadPose)) {
    gunState = Ready;
    return;
  }
  if (anim.clip_name() != ReloadPose) StartClip(anim, ReloadPose);
  const hs::AnimationState* reload = anim.state(ReloadPose);
  if (reload->normalized_time() <= 0.8f) return;
  gunState = Ready;
  if (InfinityAmmo) {
    Clip = ClipSize;
  } else {
    Clip = std::min(AmmoPack, ClipSize);
    AmmoPack = AmmoPack < ClipSize ? 0 : AmmoPack - ClipSize;
  }
  if (Clip > 0) {
    anim.cross_fade(IdlePose, 0.5f);
    PlaySound(SoundReloadEnd);
  }
}

void Gun::PlaySound(const hs::AudioClipRef& clip) {
  hs::AudioSource* source = audiosource.get();
  if (clip && source) source->play_one_shot(clip);
}

void Gun::EjectShell() {
  hs::SceneObject* spawn = ShellSpawn.get();
  if (!Shell || !spawn) return;
  hs::Transform& at = spawn->transform();
  hs::SceneObject& shell = engine().instantiate(Shell, at.position(), at.rotation());
  if (auto* body = shell.get_component<hs::Rigidbody>()) {
    body->add_force(at.right() * 2.0f);
    hs::Quat spin =
        hs::Quat::euler(hs::random::range(0.0f, 360.0f), hs::random::range(0.0f, 360.0f),
                        hs::random::range(0.0f, 360.0f));
    body->add_torque(spin.euler_angles() * 10.0f);
  }
  engine().destroy(&shell, 5.0f);
}

// Every physics step: the walking sway ------------------------------------------------------
void Gun::on_physics_step() {
  hs::FPSController* motor = FPSmotor.get();
  if (!motor || !Active) return;
  float speed = std::clamp(0.5f * motor->body_velocity().length(), 0.0f, 10.0f);
  float amplitude = 0.05f, frequency = 0.0f;
  if (speed > 2) {
    amplitude = 0.2f;
    frequency = 1.4f;
  } else if (speed >= 1) {
    amplitude = 0.1f;
    frequency = 1.0f;
  }
  float t = static_cast<float>(hs::time().time);
  float c = std::cos(frequency * t * 10.0f);
  float s = std::sin(frequency * t * 5.0f);
  float step = hs::time().fixed_delta;
  hs::Vec3 target = positionTemp + hs::Vec3{amplitude * s * 0.2f, amplitude * c * 0.3f, 0};
  transform().set_local_position(hs::lerp(transform().local_position(), target, step * 4.0f));
  hs::Vec3 rest = rotationTemp.euler_angles();
  hs::Vec2 look = motor->look_change();
  hs::Quat goal =
      hs::Quat::euler(rest.x + look.x, rest.y + look.y, rest.z + motor->move_direction().x * 7.0f);
  transform().set_local_rotation(hs::slerp(transform().local_rotation(), goal, step * 3.0f));
}
