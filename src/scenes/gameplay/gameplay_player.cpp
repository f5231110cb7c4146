/*
 * Assembles the hunter as one object tree and returns pointers into it. The rig carries the
 * collision body, voice and health, and its children are two characters, the main camera and the
 * dummy rifles, while the first-person rifles hang under the camera and follow its view.
 * Characters and rifles start inactive, so a holder of the returned pointers has to switch on the
 * ones wanted.
 */
#include "scenes/gameplay/gameplay_player.h"

#include <string>

#include "animals/DamageCharacter.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "scenes/gameplay/parts.h"
#include "scenes/rifle/rifle_models.h"

namespace scenes::gameplay {
namespace {

// A rifle's object, hidden until the hunt hands it out. The first-person rifles get their
// model, clips and controller with the rifle side of the scene; the second set carries the
// bare rifle (no arms) from here.
hs::SceneObject& rifle_model(hs::SceneObject& parent, const std::string& name, int number,
                             bool dummy) {
  hs::SceneObject& r = parent.engine().create_object(name, &parent);
  if (dummy) rifle::place_rifle(r, number, false);
  r.set_active(false);
  return r;
}

hs::SceneObject& character(hs::SceneObject& rig, const char* name, hs::Color clothes) {
  hs::SceneObject& c = rig.engine().create_object(name, &rig);
  hs::SceneObject& body = rig.engine().create_object("Body", &c);
  body.transform().set_local_position({0, 0.9f, 0});
  body.transform().set_local_scale({0.5f, 0.9f, 0.5f});
  body.add<hs::SkinnedMeshRenderer>(hs::PrimitiveMesh::capsule, clothes);
  part(c, "Arms", hs::PrimitiveMesh::box, {0, 1.3f, 0.25f}, {0.45f, 0.1f, 0.25f}, clothes);
  part(c, "Gear", hs::PrimitiveMesh::box, {0, 1.2f, -0.3f}, {0.4f, 0.5f, 0.2f},
       hs::Color::from_bytes(60, 50, 40));
  // Comes after Body, Arms and Gear are created: a part added later would miss the layer and could
  // show up in the main camera.
  rifle::set_layer_recursive(c, kHunterBodyLayer);
  c.set_active(false);
  return c;
}

}  // namespace

PlayerObjects build_player(hs::Engine& engine) {
  PlayerObjects p;
  hs::SceneObject& rig = engine.create_object("Player");
  rig.set_tag("Player");
  p.rig = &rig;
  // At 1.8 tall with its centre 0.9 up, the body spans 0 to 1.8, which puts the rig's origin at
  // the feet; the eye at 1.7 sits just below the top.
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
  // Clears this one bit and leaves the rest of the mask as it was.
  camera.culling_mask &= ~hs::physics::layer_bit(kHunterBodyLayer);
  cam.add<hs::AudioListener>();
  p.camera = &cam;

  hs::SceneObject& guns = engine.create_object("GunsModel", &cam);
  guns.transform().set_local_position({0.2f, -0.22f, 0.55f});
  hs::SceneObject& dummies = engine.create_object("DummyGuns", &rig);
  dummies.transform().set_local_position({0.3f, 1.2f, 0.2f});
  for (int i = 0; i < kRifleCount; ++i) {
    // Both lists grow in step, so an index is the rifle number in each: guns[2] is "Rifle2" and
    // dummy_guns[2] is "DummyRifle2".
    p.guns.push_back(&rifle_model(guns, "Rifle" + std::to_string(i), i, false));
    p.dummy_guns.push_back(&rifle_model(dummies, "DummyRifle" + std::to_string(i), i, true));
  }
  // Has to follow the loop, so that the models placed under each dummy slot are covered too.
  rifle::set_layer_recursive(dummies, kHunterBodyLayer);
  return p;
}

}  // namespace scenes::gameplay
