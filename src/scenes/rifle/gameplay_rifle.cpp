#include "scenes/rifle/gameplay_rifle.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bulletcam/FollowPresets.h"
#include "bulletcam/bulletDetector.h"
#include "bulletcam/camRAy.h"
#include "bulletcam/follow.h"
#include "core/Layers.h"
#include "kits/action_camera.h"
#include "kits/fps_controller.h"
#include "kits/smooth_follow.h"
#include "missions/LevelsContoller_Tarn.h"
#include "missions/TimeManager_Tarn.h"
#include "platform/audio/audio.h"
#include "platform/core/screen.h"
#include "platform/physics/physics.h"
#include "platform/services/device.h"
#include "platform/ui/ui.h"
#include "rifle/Gun.h"
#include "rifle/GunHanddle.h"
#include "rifle/HitZones.h"
#include "rifle/HoldoverMarks.h"
#include "rifle/RifleHud.h"
#include "scenes/gameplay/gameplay_player.h"
#include "scenes/rifle/rifle_models.h"
#include "scenes/ui_kit.h"
#include "shell/Guns_Selection_Tarn.h"

namespace scenes::rifle {
namespace {

namespace kit = scenes::ui_kit;

struct Cameras {
  hs::Camera* main = nullptr;
  hs::Camera* gun = nullptr;
  hs::Camera* follow = nullptr;
  hs::SceneObject* follow_initial = nullptr;
  hs::SceneObject* follow_end = nullptr;
  hs::ParticleEffect* glow = nullptr;
};

struct ScopeHud {
  hs::Image* simple_aim = nullptr;
  hs::Image* scope = nullptr;
  hs::Slider* slider = nullptr;
  hs::Text* distance = nullptr;
  hs::Text* zone = nullptr;
};

hs::SceneObject& child_at(hs::SceneObject& parent, const char* name, hs::Vec3 local) {
  hs::SceneObject& o = parent.engine().create_object(name, &parent);
  o.transform().set_local_position(local);
  return o;
}

// The ride's camera close behind the bullet, so the round shows against the animal ahead,
// and how fast it closes on that place, per second of real time.
constexpr float kRideDistance = 0.7f;
constexpr float kRideHeight = 0.1f;
constexpr float kRideRotationDamping = 12.0f;
constexpr float kRideHeightDamping = 8.0f;

Cameras build_cameras(hs::SceneObject& cam_object) {
  Cameras c;
  c.main = cam_object.get_component<hs::Camera>();
  c.main->culling_mask &= ~hs::physics::layer_bit(kRifleLayer);
  hs::Camera& gun = child_at(cam_object, "GunCamera", {}).add<hs::Camera>();
  gun.depth = 1;
  gun.clear_flags = hs::CameraClear::depth_only;
  gun.culling_mask = hs::physics::layer_bit(kRifleLayer);
  gun.near_clip = 0.01f;
  c.gun = &gun;
  hs::SceneObject& follow = child_at(cam_object, "FollowCamera", Gun::kFollowCamRestPosition);
  follow.transform().set_local_rotation(hs::Quat::euler(Gun::kFollowCamRestEuler));
  c.follow = &follow.add<hs::Camera>();
  c.follow->depth = 2;
  c.follow->near_clip = 0.01f;
  c.follow->far_clip = 3000.0f;
  c.follow->set_enabled(false);
  // It swings in behind the bullet within a few frames of real time: the bullet passes it
  // at the muzzle, and a slow swing would show the desert beside the flight instead of the
  // animal ahead of it.
  auto& ride = follow.add<hs::SmoothFollow>();
  ride.distance = kRideDistance;
  ride.height = kRideHeight;
  ride.rotation_damping = kRideRotationDamping;
  ride.height_damping = kRideHeightDamping;
  ride.set_enabled(false);
  c.follow_initial = &child_at(cam_object, "FollowInitialPosition", {});
  c.follow_end = &child_at(cam_object, "FollowCamEndPosition", {0.6f, 0.1f, 1.2f});
  hs::SceneObject& glow = child_at(cam_object, "MuzzleGlow", {0.18f, -0.18f, 0.9f});
  c.glow = &glow.add<hs::ParticleEffect>(hs::ParticleKind::muzzle);
  c.glow->duration = 0.05f;
  return c;
}

// Keeps the zoom slider's knob where the slider's value is, also when a rifle switch
// changes the range under an unchanged value.
class SliderKnob : public hs::Component {
 public:
  hs::Ref<hs::Slider> slider;
  float travel = 320;
  void on_late_frame() override {
    hs::Slider* s = slider.get();
    auto* rect = get_component<hs::UIRect>();
    if (s && rect) rect->anchored_position = {0, -travel / 2 + travel * s->normalized_value()};
  }
};

// Cartridges at the bottom right, the rifle's business above the middle of the foot, the
// breath gauge under it.
void build_rifle_readouts(hs::Engine& engine, hs::SceneObject& canvas) {
  auto& readouts = canvas.add<RifleHud>();
  readouts.AmmoText = kit::label(engine, "AmmoText", canvas, "", {470, -315}, {260, 50}, 34,
                                 hs::TextAnchor::middle_right);
  hs::Text& status = kit::label(engine, "RifleStatus", canvas, "", {0, -190}, {600, 50}, 34);
  status.color = hs::Color::from_bytes(255, 225, 120);
  status.object().set_active(false);
  readouts.StatusText = status;
  hs::SceneObject& gauge = kit::box(engine, "BreathGauge", canvas, {0, -250}, {320, 18});
  gauge.add<hs::Image>().color = hs::Color(0, 0, 0, 0.55f);
  kit::label(engine, "BreathLabel", gauge, hs::is_android() ? "BREATH" : "BREATH  (SHIFT)", {0, 24},
             {320, 28}, 18);
  hs::Image& fill = kit::image(engine, "BreathFill", gauge, {0, 0}, {314, 12}, hs::Color::white());
  fill.type = hs::ImageType::filled;
  fill.fill_method = hs::FillMethod::horizontal;
  fill.raycast_target = false;
  gauge.get_component<hs::Image>()->raycast_target = false;
  gauge.set_active(false);
  readouts.BreathGauge = &gauge;
  hs::Text& skip = kit::label(engine, "SkipHint", canvas, Gun::kSkipHint, {0, -330}, {600, 30}, 18);
  skip.color = hs::Color(1, 1, 1, 0.85f);
  skip.object().set_active(false);
  readouts.SkipHint = skip;
  // Under the mission's title, where the hunter looks before a long shot.
  hs::Text& wind = kit::label(engine, "WindText", canvas, "", {0, 282}, {600, 32}, 22);
  wind.object().set_active(false);
  readouts.WindText = wind;
  readouts.BreathFill = fill;
}

// Under the scope's centre, one line per hundred metres, longer the further, each with its
// range in hundreds; HoldoverMarks keeps them at the rifle's drop for the scope's zoom.
void build_holdover_marks(hs::Engine& engine, hs::Image& scope) {
  hs::SceneObject& holder = kit::box(engine, "HoldoverMarks", scope.object(), {0, 0}, {0, 0});
  auto& marks = holder.add<HoldoverMarks>();
  for (size_t i = 0; i < HoldoverMarks::kRanges.size(); ++i) {
    const int hundreds = static_cast<int>(HoldoverMarks::kRanges[i] / 100.0f);
    const float width = 16.0f + 10.0f * static_cast<float>(i);
    hs::Image& tick = kit::image(engine, "Holdover" + std::to_string(hundreds), holder, {0, 0},
                                 {width, 2}, hs::Color(0, 0, 0, 0.9f));
    tick.raycast_target = false;
    kit::label(engine, HoldoverMarks::kLabelName, tick.object(), std::to_string(hundreds),
               {width * 0.5f + 10, 0}, {20, 18}, 14);
    marks.marks.emplace_back(tick.object().get_component<hs::UIRect>());
  }
}

ScopeHud build_scope_hud(hs::Engine& engine) {
  ScopeHud h;
  hs::SceneObject& canvas = kit::canvas(engine, "RifleHUD", 5);
  h.scope = &kit::image(engine, "crossHairOwnUse", canvas, {0, 0}, {1280, 720}, hs::Color::white(),
                        "scope");
  h.scope->raycast_target = false;
  h.scope->object().get_component<hs::UIRect>()->stretch();
  build_holdover_marks(engine, *h.scope);
  h.scope->object().set_active(false);
  h.simple_aim =
      &kit::image(engine, "simpleAim", canvas, {0, 0}, {36, 36}, hs::Color::white(), "crosshair");
  h.simple_aim->raycast_target = false;
  // Right of the crosshair and clear of the hit read-out centred on it.
  h.distance = &kit::label(engine, "showDistance", canvas, "", {190, -22}, {180, 36}, 24,
                           hs::TextAnchor::middle_left);
  h.distance->object().set_active(false);
  h.zone = &kit::label(engine, "BodyDetectiontext", canvas, "", {190, 18}, {180, 36}, 24,
                       hs::TextAnchor::middle_left);
  h.zone->object().set_active(false);
  build_rifle_readouts(engine, canvas);
  hs::SceneObject& zoom = kit::box(engine, "ZoomSlider", canvas, {560, 0}, {48, 360});
  zoom.add<hs::Image>().color = hs::Color(0, 0, 0, 0.4f);
  h.slider = &zoom.add<hs::Slider>();
  h.slider->direction = hs::SliderDirection::bottom_to_top;
  h.slider->set_whole_numbers(true);
  hs::Image& knob = kit::image(engine, "ZoomKnob", zoom, {0, -160}, {64, 40},
                               hs::Color::from_bytes(230, 230, 220));
  knob.object().add<SliderKnob>().slider = h.slider;
  h.slider->add_listener([](float) {
    if (Gun* g = Gun::instance.get().get()) g->sliderValue();
  });
  return h;
}

void wire_gun(Gun& g, const Cameras& c, const ScopeHud& h, TimeManager_Tarn* time,
              hs::SceneObject* dummy, hs::SceneObject& model) {
  g.NormalCamera = c.main;
  g.gunCam = c.gun;
  g.followCam = c.follow;
  g.followInitialPosition = c.follow_initial;
  g.followCamEndPosition = c.follow_end;
  g.fireGlow = c.glow;
  g.simpleAim = h.simple_aim;
  g.crossHairOwnUse = h.scope;
  g.mainSlider = h.slider;
  g.time = time;
  g.firstGun = dummy;
  for (hs::SceneObject* part : model.transform().children()) g.gunHideParts.emplace_back(part);
}

void build_bullet_time(hs::Engine& engine, TimeManager_Tarn* time) {
  hs::SceneObject& relay = engine.create_object("bulletDetector");
  auto& preset = relay.add<follow>();
  auto& detector = relay.add<bulletDetector>();
  detector.ActionPresets = hs::Ref<hs::CameraPreset>(&preset);
  detector.time = time;
  // The cinematic camera stays off: taking the view on every shot that is heading for an
  // animal would hold the hunt for ten seconds of real time each time; the rifle's own follow
  // camera shows the last shot of a mission.
  hs::SceneObject& action = engine.create_object("ActionCamera");
  action.add<hs::Camera>().far_clip = 3000.0f;
  action.add<hs::AudioListener>();
  auto& cam = action.add<hs::ActionCamera>();
  cam.obstacle_layers = game_layers::kAimLayers;
  cam.presets.emplace_back(&action.add<AP_BulletFollowPreset1>());
  cam.presets.emplace_back(&action.add<BulletFollower>());
  action.set_active(false);
}

// A phone plays with on-screen zones, where every touch is also a press of the pointer; a
// desktop plays with the mouse and keys.
void add_input_layer(hs::SceneObject& rig) {
  if (!hs::is_android()) {
    rig.add<hs::FPSInputLayer>();
    return;
  }
  auto& zones = rig.add<hs::FPSTouchZones>();
  const float w = static_cast<float>(hs::screen().width),
              h = static_cast<float>(hs::screen().height);
  zones.move_zone = {0, h * 0.5f, w * 0.3f, h * 0.5f};
  zones.aim_zone = {w * 0.3f, 0, w * 0.5f, h};
  zones.fire_zone = {w * 0.8f, h * 0.55f, w * 0.2f, h * 0.45f};
  zones.zoom_zone = {w * 0.8f, h * 0.25f, w * 0.12f, h * 0.25f};
  zones.jump_zone = {0, h * 0.25f, w * 0.15f, h * 0.2f};
}

}  // namespace

hs::Template with_hit_zones(hs::Template animal) {
  if (!animal) return animal;
  auto inner = animal.build;
  animal.build = [inner](hs::SceneObject& root) {
    inner(root);
    root.walk_mut([](hs::SceneObject& o) {
      if (!o.get_component<hs::Collider>()) return;
      hs::HitZone* zone = nullptr;
      if (o.compare_tag("Head"))
        zone = &o.add<Hit_Head>();
      else if (o.name() == "Body")
        zone = &o.add<Hit_Body>();
      if (!zone) return;
      zone->ParticleHit = effect_template("BloodHit", hs::ParticleKind::blood);
      zone->Sounds = {hs::audio::builtin("impact")};
    });
  };
  return animal;
}

void build_gameplay_rifle(hs::Engine& engine, const gameplay::PlayerObjects& p,
                          LevelsContoller_Tarn& levels) {
  TimeManager_Tarn* time = engine.find_component<TimeManager_Tarn>();
  Cameras cams = build_cameras(*p.camera);
  ScopeHud scope = build_scope_hud(engine);
  auto& aim = p.camera->add<camRAy>();
  aim.simpleAim = scope.simple_aim;
  aim.showDistance = scope.distance;
  aim.BodyDetectiontext = scope.zone;

  const RifleTable& table = RifleTable::Shared();
  std::vector<Gun*> guns;
  for (size_t i = 0; i < p.guns.size() && static_cast<int>(i) < table.size(); ++i) {
    hs::SceneObject& model = *p.guns[i];
    const RifleEntry& entry = table.at(static_cast<int>(i));
    build_rifle_model(model, static_cast<int>(i), entry);
    Gun& g = add_gun(model, entry);
    wire_gun(g, cams, scope, time, i < p.dummy_guns.size() ? p.dummy_guns[i] : nullptr, model);
    guns.push_back(&g);
  }

  hs::SceneObject& rig = *p.rig;
  auto& motor = rig.add<hs::FPSController>();
  motor.view = p.camera;
  motor.gun_camera = cams.gun;
  add_input_layer(rig);
  auto& holder = rig.add<GunHanddle>();
  holder.FPScamera = cams.main;
  holder.mainSlider = scope.slider;
  // Q walks the rifles the hunter owns, from the one taken out of the shop.
  const int count = static_cast<int>(guns.size());
  const int chosen = count > 0 ? std::clamp<int>(Guns_Selection_Tarn::g_no, 0, count - 1) : 0;
  for (int k = 0; k < count; ++k) {
    const int i = (chosen + k) % count;
    if (i == chosen || Guns_Selection_Tarn::IsOwned(i))
      holder.Guns.emplace_back(guns[static_cast<size_t>(i)]);
  }

  build_bullet_time(engine, time);
  for (hs::Template& t : levels.TargetsObject) t = with_hit_zones(std::move(t));
}

}  // namespace scenes::rifle
