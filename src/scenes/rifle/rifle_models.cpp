/*
 * Turns a rifle number and its table row into a working first-person rifle. build_rifle_model puts
 * the model file's parts under an object and adds clips stretched to the row's lengths; add_gun
 * then adds the controller, copies the row's figures into it and hands it bullet and spent-case
 * templates. The model has to be in place before add_gun runs, because the ejection point is
 * looked up among its parts. A template holds a function that fills in a root object, so its
 * children and components are made when that function runs, not when the template is returned.
 */
#include "scenes/rifle/rifle_models.h"

#include <algorithm>
#include <memory>
#include <string>

#include "bulletcam/BulletHelpers.h"
#include "bulletcam/bulletRayHit.h"
#include "core/Layers.h"
#include "kits/action_camera.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/model_asset.h"
#include "platform/render/model_instance.h"
#include "platform/render/render.h"
#include "rifle/Gun.h"

namespace scenes::rifle {
namespace {

// Position and size are local to the parent, and size is the child's scale rather than a length in
// metres.
hs::SceneObject& part(hs::SceneObject& parent, const std::string& name, hs::PrimitiveMesh mesh,
                      hs::Vec3 pos, hs::Vec3 size, hs::Color color) {
  hs::SceneObject& o = parent.engine().create_object(name, &parent);
  o.transform().set_local_position(pos);
  o.transform().set_local_scale(size);
  o.add<hs::MeshRenderer>(mesh, color);
  return o;
}

// The model's clip `name` stretched to `length` seconds: the file moves the parts, the
// rifle table says how long each move takes. A model without the clip gets a still one of
// that length, so the rifle's timing holds; the missing clip is reported.
hs::AnimationClipRef timed_clip(const hs::ModelRef& model, const char* name, float length,
                                hs::WrapMode wrap) {
  auto c = std::make_shared<hs::AnimationClip>();
  c->name = name;
  c->length = length;
  c->wrap = wrap;
  const hs::ModelClip* source = model ? model->find_clip(name) : nullptr;
  if (!source) {
    // Logged only when the model itself was found. With no model at all the still clip is returned
    // without a message here.
    if (model) hs::log_error("rifle model " + model->name + " has no clip \"" + name + "\"");
    return c;
  }
  // Example: a 0.5 s source clip stretched to 1.5 s gives a scale of 3, so a key at 0.2 s lands at
  // 0.6 s. The lower bound keeps a clip of length zero from dividing by zero.
  const float scale = length / std::max(source->clip->length, 1e-3f);
  for (const hs::PartTrack& track : source->clip->parts) {
    hs::PartTrack& out = c->track(track.part);
    out.moves = track.moves;
    out.turns = track.turns;
    // Only the times are scaled. Positions and rotations are copied unchanged, so a part travels
    // just as far, only faster or slower.
    for (const hs::PartKey& k : track.keys) out.key(k.time * scale, k.position, k.rotation);
  }
  return c;
}

}  // namespace

// The function captures the name as a bare pointer, so the characters must outlive the template; a
// string literal does, the buffer of a temporary string would not.
hs::Template effect_template(const char* name, hs::ParticleKind kind) {
  return {name, [name, kind](hs::SceneObject& root) {
            root.set_name(name);
            root.set_layer(hs::physics::kIgnoreRaycastLayer);
            auto& fx = root.add<hs::ParticleEffect>(kind);
            fx.play_on_awake = true;
            fx.duration = 0.15f;
            fx.lifetime = 0.6f;
            fx.area = {0.2f, 0.2f, 0.2f};
          }};
}

// Reaches only what hangs under the root at the time of the call. A part added afterwards keeps
// its own layer, so call this once the children are built.
void set_layer_recursive(hs::SceneObject& root, int layer) {
  root.walk_mut([layer](hs::SceneObject& o) { o.set_layer(layer); });
}

// Damage and flight are captured by value, so the template does not depend on the table row it was
// made from.
hs::Template bullet_template(int damage, hs::Ballistics ballistics) {
  return {"Bullet", [damage, ballistics](hs::SceneObject& root) {
            root.set_name("Bullet");
            root.set_tag("Bullet");
            root.set_layer(hs::physics::kIgnoreRaycastLayer);
            // One clip is made per bullet and shared by its two trail animators, which hold it
            // through the shared pointer.
            auto trail = std::make_shared<hs::AnimationClip>();
            trail->name = "Trail";
            trail->length = 0.01f;
            // In a hundredth of a second the streak slides from 0.05 to 0.3 behind the bullet's
            // centre.
            trail->track("").key(0, {0, 0, -0.05f}).key(0.01f, {0, 0, -0.3f});
            for (const char* name : {"Trail1", "Trail2"}) {
              hs::SceneObject& t = part(root, name, hs::PrimitiveMesh::box, {0, 0, -0.05f},
                                        {0.01f, 0.01f, 0.2f}, hs::Color(1, 1, 1, 0.5f));
              auto& animator = t.add<hs::Animator>();
              animator.add_state("Trail", trail);
              animator.set_enabled(false);
            }
            // The trails come first: bullet time lights them one after the other and then
            // puts out the bullet's first two children.
            part(root, "Slug", hs::PrimitiveMesh::capsule, {}, {0.02f, 0.02f, 0.05f},
                 hs::Color::from_bytes(200, 160, 70));
            root.engine()
                .create_object("point2", &root)
                .transform()
                .set_local_position({0.4f, 0.25f, -1.5f});
            auto& flight = root.add<hs::ActionBullet>();
            flight.damage = damage;
            flight.hit_layers = game_layers::kAimLayers;
            flight.muzzle_velocity = ballistics.muzzle_velocity;
            // Follows the flight data: RifleEntry::flight gives a gravity of 9.81 when the row has
            // a muzzle velocity and otherwise leaves the default ballistics as they are.
            flight.use_gravity = ballistics.gravity > 0;
            flight.ballistics = ballistics;
            flight.impact_effect = effect_template("BulletImpact", hs::ParticleKind::dust);
            // Added switched off, so the flight component must be enabled before it can move a new
            // bullet.
            flight.set_enabled(false);
            root.add<bulletRayHit>();
            root.add<bulletRotate>();
          }};
}

hs::Template shell_template() {
  return {"Shell", [](hs::SceneObject& root) {
            root.set_name("Shell");
            root.set_layer(hs::physics::kIgnoreRaycastLayer);
            part(root, "Case", hs::PrimitiveMesh::cylinder, {}, {0.012f, 0.03f, 0.012f},
                 hs::Color::from_bytes(210, 170, 80));
            // The collider follows the visible case: radius 0.006 is half its 0.012 width, and
            // height 0.06 is twice its 0.03 scale. Change the two together.
            root.add<hs::CapsuleCollider>(0.006f, 0.06f);
            root.add<hs::Rigidbody>(0.01f);
          }};
}

std::string rifle_model_name(int number) {
  return "rifle" + std::to_string(number);
}

// The number is not range-checked here: one without a model file fails the lookup and returns
// false before anything is added to the parent. The arms are hidden rather than removed, and a
// model that lacks them is accepted.
bool place_rifle(hs::SceneObject& parent, int number, bool with_arms) {
  const hs::ModelRef model = hs::find_model(rifle_model_name(number));
  if (!model) return false;
  const hs::PlacedModel placed = hs::place_model(parent, model);
  if (!with_arms)
    for (const char* arm : {"ArmRight", "ArmLeft"})
      if (hs::SceneObject* o = placed.node(*model, arm)) o->set_active(false);
  return true;
}

void build_rifle_model(hs::SceneObject& model, int number, const RifleEntry& e) {
  // An object that already has a "Body" keeps it, so a model placed earlier is not doubled. A
  // failed placing does not stop the build: the four clips below are still added, motionless but
  // with the table's lengths.
  if (!model.transform().find("Body")) place_rifle(model, number, true);
  const hs::ModelRef file = hs::find_model(rifle_model_name(number));
  auto& anim = model.add<hs::Animation>();
  anim.add_clip(timed_clip(file, "Idle", e.idle_length, hs::WrapMode::loop));
  anim.add_clip(timed_clip(file, "Shoot", e.shoot_length, hs::WrapMode::once));
  anim.add_clip(timed_clip(file, "Reload", e.reload_length, hs::WrapMode::once));
  anim.add_clip(timed_clip(file, "Bolt", e.bolt_length, hs::WrapMode::once));
  model.add<hs::AudioSource>();
  // Comes last so that the parts just placed are moved to the rifle's layer too; done before the
  // placing, it would miss them.
  set_layer_recursive(model, kRifleLayer);
}

// Expects the model's parts to be in place already, see the ShellSpawn lookup at the end.
Gun& add_gun(hs::SceneObject& model, const RifleEntry& e) {
  Gun& g = model.add<Gun>();
  g.DisplayName = e.name;
  g.ZoomFOVLists = e.zoom;
  g.FireRate = e.fire_rate;
  g.CooldownTime = e.cooldown;
  g.BoltTime = e.bolt_time;
  g.ClipSize = e.clip_size;
  // The rifle starts with a full magazine.
  g.Clip = e.clip_size;
  g.AmmoPack = e.ammo_pack;
  g.InfinityAmmo = e.infinite_ammo;
  g.KickPower = e.kick;
  g.Spread = e.spread;
  g.SoundGunFire = hs::audio::builtin(e.fire_sound);
  g.SoundBoltStart = hs::audio::builtin("bolt_start");
  g.SoundBoltEnd = hs::audio::builtin("bolt_end");
  g.SoundReloadStart = hs::audio::builtin("reload_start");
  g.SoundReloadEnd = hs::audio::builtin("reload_end");
  g.Bullets = bullet_template(e.damage, e.flight());
  // The same flight as the bullet template gets, so the controller and the round it fires work
  // from equal ballistics.
  g.Ballistic = e.flight();
  g.Shell = shell_template();
  // A model without this point leaves the controller's ShellSpawn at its initial value. The
  // pointer refers to a part of the model and does not own it.
  if (hs::Transform* spawn = model.transform().find("Body/ShellSpawn"))
    g.ShellSpawn = &spawn->object();
  return g;
}

}  // namespace scenes::rifle
