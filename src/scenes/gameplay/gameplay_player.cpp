#include "scenes/gameplay/gameplay_player.h"

#include <string>

#include "animals/DamageCharacter.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "scenes/gameplay/parts.h"

namespace scenes::gameplay {
namespace {

// A stand-in rifle until the rifle models arrive: stock, barrel and scope, one colour each.
hs::SceneObject& rifle_model(hs::SceneObject& parent, const std::string& name, int number) {
  hs::SceneObject& r = parent.engine().create_object(name, &parent);
  const hs::Color stocks[kRifleCount] = {
      hs::Color::from_bytes(110, 70, 40), hs::Color::from_bytes(60, 60, 60),
      hs::Color::from_bytes(85, 95, 60),  hs::Color::from_bytes(140, 120, 90),
      hs::Color::from_bytes(40, 40, 45),  hs::Color::from_bytes(120, 40, 30)};
  hs::Color metal = hs::Color::from_bytes(35, 35, 38);
  part(r, "Stock", hs::PrimitiveMesh::box, {0, -0.02f, -0.25f}, {0.05f, 0.09f, 0.45f},
       stocks[number]);
  hs::SceneObject& barrel = part(r, "Barrel", hs::PrimitiveMesh::cylinder, {0, 0.01f, 0.35f},
                                 {0.025f, 0.4f, 0.025f}, metal);
  barrel.transform().set_local_rotation(hs::Quat::euler(90, 0, 0));
  hs::SceneObject& scope = part(r, "Scope", hs::PrimitiveMesh::cylinder, {0, 0.07f, 0.0f},
                                {0.045f, 0.17f, 0.045f}, metal);
  scope.transform().set_local_rotation(hs::Quat::euler(90, 0, 0));
  part(r, "Bolt", hs::PrimitiveMesh::box, {0.035f, 0.02f, -0.05f}, {0.02f, 0.02f, 0.06f}, metal);
  r.set_active(false);
  return r;
}

hs::SceneObject& character(hs::SceneObject& rig, const char* name, hs::Color clothes) {
  hs::SceneObject& c = rig.engine().create_object(name, &rig);
  hs::SceneObject& body = rig.engine().create_object("Body", &c);
  body.transform().set_local_position({0, 0.9f, 0});
  body.transform().set_local_scale({0.5f, 0.9f, 0.5f});
  body.add<hs::SkinnedMeshRenderer>(hs::PrimitiveMesh::capsule, clothes);
  // Drawn in first person too: kept low and close, so they show only when the hunter looks
  // down at them (more than about 13 degrees) and never lie across the view of the valley.
  part(c, "Arms", hs::PrimitiveMesh::box, {0, 1.3f, 0.25f}, {0.45f, 0.1f, 0.25f}, clothes);
  part(c, "Gear", hs::PrimitiveMesh::box, {0, 1.2f, -0.3f}, {0.4f, 0.5f, 0.2f},
       hs::Color::from_bytes(60, 50, 40));
  c.set_active(false);
  return c;
}

}  // namespace

PlayerObjects build_player(hs::Engine& engine) {
  PlayerObjects p;
  hs::SceneObject& rig = engine.create_object("Player");
  rig.set_tag("Player");
  p.rig = &rig;
  rig.add<hs::CharacterBody>(0.4f, 1.8f, hs::Vec3{0, 0.9f, 0});
  auto& voice = rig.add<hs::AudioSource>();
  auto& health = rig.add<DamageCharacter>();
  health.audioSource = voice;
  health.hitsound = hs::audio::builtin("impact");
  health.deadSound = hs::audio::builtin("grunt");

  p.players = &character(rig, "players", hs::Color::from_bytes(80, 90, 60));
  p.players1 = &character(rig, "players1", hs::Color::from_bytes(70, 70, 90));

  hs::SceneObject& cam = engine.create_object("MainCamera", &rig);
  cam.set_tag("MainCamera");
  cam.transform().set_local_position({0, 1.7f, 0});
  auto& camera = cam.add<hs::Camera>();
  camera.far_clip = 3000.0f;
  cam.add<hs::AudioListener>();
  p.camera = &cam;

  hs::SceneObject& guns = engine.create_object("GunsModel", &cam);
  guns.transform().set_local_position({0.2f, -0.22f, 0.55f});
  hs::SceneObject& dummies = engine.create_object("DummyGuns", &rig);
  dummies.transform().set_local_position({0.3f, 1.2f, 0.2f});
  for (int i = 0; i < kRifleCount; ++i) {
    p.guns.push_back(&rifle_model(guns, "Rifle" + std::to_string(i), i));
    p.dummy_guns.push_back(&rifle_model(dummies, "DummyRifle" + std::to_string(i), i));
  }
  return p;
}

}  // namespace scenes::gameplay
