// The model viewer: a rifle on a stand under a light, inspected with the orbiting camera and
// its panel (frame rate, reset, full screen, model scale, wireframe, camera mode).
#include "platform/render/render.h"
#include "rifle/MainCam.h"
#include "scenes/rifle/rifle_models.h"
#include "scenes/rifle_table.h"
#include "scenes/scenes.h"

namespace scenes {
namespace {

hs::SceneObject& block(hs::Engine& engine, const char* name, hs::SceneObject* parent,
                       hs::PrimitiveMesh mesh, hs::Vec3 pos, hs::Vec3 size, hs::Color color) {
  hs::SceneObject& o = engine.create_object(name, parent);
  o.transform().set_local_position(pos);
  o.transform().set_local_scale(size);
  o.add<hs::MeshRenderer>(mesh, color);
  return o;
}

hs::SceneObject& rifle_on_stand(hs::Engine& engine) {
  hs::SceneObject& stand = engine.create_object("Stand");
  block(engine, "Base", &stand, hs::PrimitiveMesh::cylinder, {0, 0.05f, 0}, {1.2f, 0.1f, 1.2f},
        hs::Color::from_bytes(60, 60, 66));
  block(engine, "Post", &stand, hs::PrimitiveMesh::cylinder, {0, 0.6f, 0}, {0.12f, 1.0f, 0.12f},
        hs::Color::from_bytes(90, 90, 96));
  hs::SceneObject& rifle = engine.create_object("Rifle", &stand);
  rifle.transform().set_local_position({0, 1.15f, 0});
  rifle.transform().set_local_rotation(hs::Quat::euler(0, 90, 0));
  const RifleTable& table = RifleTable::Shared();
  if (table.size() > 0) rifle::build_rifle_model(rifle, 0, table.at(0));
  // The viewer shows the model on the main camera, not on a rifle camera.
  rifle::set_layer_recursive(rifle, 0);
  return rifle;
}

}  // namespace

void build_model_viewer_scene(hs::Engine& engine, hs::Scene&) {
  hs::SceneObject& sun = engine.create_object("Light");
  sun.transform().set_rotation(hs::Quat::euler(50, -30, 0));
  sun.add<hs::Light>();
  hs::SceneObject& rifle = rifle_on_stand(engine);

  hs::SceneObject& cam = engine.create_object("Main Camera");
  cam.set_tag("MainCamera");
  cam.transform().set_local_euler_angles({20, 0, 0});
  auto& camera = cam.add<hs::Camera>();
  camera.clear_flags = hs::CameraClear::solid_color;
  camera.background = hs::Color::from_bytes(40, 44, 52);
  auto& viewer = cam.add<MainCam>();
  viewer.target = &rifle;
  viewer.yadd = 0.35f;
  viewer.distance = 1.6f;
  viewer.zoomStep = 0.1f;
}

}  // namespace scenes
