#include "scenes/rifle/rifle_models.h"

#include <memory>
#include <string>

#include "bulletcam/BulletHelpers.h"
#include "bulletcam/bulletRayHit.h"
#include "core/Layers.h"
#include "kits/action_camera.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "rifle/Gun.h"

namespace scenes::rifle {
namespace {

hs::SceneObject& part(hs::SceneObject& parent, const std::string& name, hs::PrimitiveMesh mesh,
                      hs::Vec3 pos, hs::Vec3 size, hs::Color color) {
  hs::SceneObject& o = parent.engine().create_object(name, &parent);
  o.transform().set_local_position(pos);
  o.transform().set_local_scale(size);
  o.add<hs::MeshRenderer>(mesh, color);
  return o;
}

hs::SceneObject& ensure_part(hs::SceneObject& model, const std::string& name,
                             hs::PrimitiveMesh mesh, hs::Vec3 pos, hs::Vec3 size, hs::Color c) {
  if (hs::Transform* t = model.transform().find(name)) return t->object();
  return part(model, name, mesh, pos, size, c);
}

hs::AnimationClipRef clip(const char* name, float length, hs::WrapMode wrap,
                          void (*keys)(hs::AnimationClip&, float)) {
  auto c = std::make_shared<hs::AnimationClip>();
  c->name = name;
  c->length = length;
  c->wrap = wrap;
  keys(*c, length);
  return c;
}

void idle_keys(hs::AnimationClip& c, float l) {
  c.track("Barrel")
      .key(0, {0, 0.01f, 0.35f})
      .key(l * 0.5f, {0, 0.013f, 0.35f})
      .key(l, {0, 0.01f, 0.35f});
  c.track("Barrel").turns = false;
}
void shoot_keys(hs::AnimationClip& c, float l) {
  c.track("Stock")
      .key(0, {0, -0.02f, -0.25f})
      .key(l * 0.2f, {0, -0.005f, -0.31f})
      .key(l, {0, -0.02f, -0.25f});
  c.track("Stock").turns = false;
}
void reload_keys(hs::AnimationClip& c, float l) {
  c.track("Magazine")
      .key(0, {0, -0.07f, -0.02f})
      .key(l * 0.35f, {0, -0.3f, -0.02f})
      .key(l * 0.7f, {0, -0.3f, -0.02f})
      .key(l, {0, -0.07f, -0.02f});
  c.track("Magazine").turns = false;
}
void bolt_keys(hs::AnimationClip& c, float l) {
  c.track("Bolt")
      .key(0, {0.035f, 0.02f, -0.05f})
      .key(l * 0.4f, {0.035f, 0.02f, -0.13f})
      .key(l, {0.035f, 0.02f, -0.05f});
  c.track("Bolt").turns = false;
}

}  // namespace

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

void set_layer_recursive(hs::SceneObject& root, int layer) {
  root.walk_mut([layer](hs::SceneObject& o) { o.set_layer(layer); });
}

hs::Template bullet_template(int damage, hs::Ballistics ballistics) {
  return {"Bullet", [damage, ballistics](hs::SceneObject& root) {
            root.set_name("Bullet");
            root.set_tag("Bullet");
            root.set_layer(hs::physics::kIgnoreRaycastLayer);
            auto trail = std::make_shared<hs::AnimationClip>();
            trail->name = "Trail";
            trail->length = 0.01f;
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
            flight.use_gravity = ballistics.gravity > 0;
            flight.ballistics = ballistics;
            flight.impact_effect = effect_template("BulletImpact", hs::ParticleKind::dust);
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
            root.add<hs::CapsuleCollider>(0.006f, 0.06f);
            root.add<hs::Rigidbody>(0.01f);
          }};
}

void build_rifle_model(hs::SceneObject& model, int number, const RifleEntry& e) {
  hs::Color metal = hs::Color::from_bytes(35, 35, 38);
  hs::Color wood = hs::Color::from_bytes(110 - number * 10, 70, 40 + number * 12);
  ensure_part(model, "Stock", hs::PrimitiveMesh::box, {0, -0.02f, -0.25f}, {0.05f, 0.09f, 0.45f},
              wood);
  hs::SceneObject& barrel = ensure_part(model, "Barrel", hs::PrimitiveMesh::cylinder,
                                        {0, 0.01f, 0.35f}, {0.025f, 0.4f, 0.025f}, metal);
  barrel.transform().set_local_rotation(hs::Quat::euler(90, 0, 0));
  ensure_part(model, "Bolt", hs::PrimitiveMesh::box, {0.035f, 0.02f, -0.05f}, {0.02f, 0.02f, 0.06f},
              metal);
  ensure_part(model, "Magazine", hs::PrimitiveMesh::box, {0, -0.07f, -0.02f},
              {0.035f, 0.06f, 0.07f}, metal);
  if (!model.transform().find("ShellSpawn"))
    model.engine()
        .create_object("ShellSpawn", &model)
        .transform()
        .set_local_position({0.05f, 0.03f, -0.04f});
  auto& anim = model.add<hs::Animation>();
  anim.add_clip(clip("Idle", e.idle_length, hs::WrapMode::loop, idle_keys));
  anim.add_clip(clip("Shoot", e.shoot_length, hs::WrapMode::once, shoot_keys));
  anim.add_clip(clip("Reload", e.reload_length, hs::WrapMode::once, reload_keys));
  anim.add_clip(clip("Bolt", e.bolt_length, hs::WrapMode::once, bolt_keys));
  model.add<hs::AudioSource>();
  set_layer_recursive(model, kRifleLayer);
}

Gun& add_gun(hs::SceneObject& model, const RifleEntry& e) {
  Gun& g = model.add<Gun>();
  g.DisplayName = e.name;
  g.ZoomFOVLists = e.zoom;
  g.FireRate = e.fire_rate;
  g.CooldownTime = e.cooldown;
  g.BoltTime = e.bolt_time;
  g.ClipSize = e.clip_size;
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
  g.Ballistic = e.flight();
  g.Shell = shell_template();
  if (hs::Transform* spawn = model.transform().find("ShellSpawn")) g.ShellSpawn = &spawn->object();
  return g;
}

}  // namespace scenes::rifle
