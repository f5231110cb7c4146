// The environment choice's pictures: a small stretch of each ground (snow with spruces and
// rock, forest with broadleaf trees and bushes, desert with cacti and red rock) set out far
// from the menu's other 3D, each drawn by its own camera into the picture its button shows.
#include "scenes/ground_pictures.h"

#include "platform/render/render.h"

namespace scenes::main_menu {
namespace {

using hs::Color;
using hs::Vec3;
using M = hs::PrimitiveMesh;

// The patch cameras draw this layer and nothing else, so an object left on another layer is
// missing from the pictures.
constexpr int kPictureLayer = 28;

// Position and scale are local to the parent, so a plant built from parts moves with its spot. The
// layer is set on each part here, which lets the plant functions ignore it.
void part(hs::SceneObject& parent, M mesh, Vec3 at, Vec3 scale, Color colour) {
  hs::SceneObject& o = parent.engine().create_object("Part", &parent);
  o.transform().set_local_position(at);
  o.transform().set_local_scale(scale);
  o.add<hs::MeshRenderer>(mesh, colour);
  o.set_layer(kPictureLayer);
}

// One patch's look. The picture string names both the patch's root object and the picture its
// camera draws into, so it must be different for each ground.
struct Ground {
  const char* picture;
  Color sky, ground, hill;
  // Builds one plant around the origin of the given object. Every offset and scale is multiplied
  // by size, so the plant keeps its proportions.
  void (*plant)(hs::SceneObject& at, float size);
  Color rock;
};

void spruce(hs::SceneObject& at, float s) {
  part(at, M::cylinder, {0, 0.4f * s, 0}, {0.15f * s, 0.4f * s, 0.15f * s},
       Color::from_bytes(80, 60, 44));
  // Each tier is narrower and higher than the last: at s = 1 the widths are 1.3, 0.95 and 0.6, at
  // heights 1.2, 2.1 and 3.0.
  for (int tier = 0; tier < 3; ++tier) {
    const float w = (1.3f - 0.35f * static_cast<float>(tier)) * s;
    part(at, M::sphere, {0, (1.2f + 0.9f * static_cast<float>(tier)) * s, 0}, {w, 1.1f * s, w},
         Color::from_bytes(34, 62, 48));
  }
  part(at, M::sphere, {0, 3.1f * s, 0}, {0.5f * s, 0.5f * s, 0.5f * s},
       Color::from_bytes(236, 240, 246));  // snow on the crown
}

void broadleaf(hs::SceneObject& at, float s) {
  part(at, M::cylinder, {0, 0.9f * s, 0}, {0.22f * s, 0.9f * s, 0.22f * s},
       Color::from_bytes(92, 66, 44));
  part(at, M::sphere, {0, 2.4f * s, 0}, {2.2f * s, 1.8f * s, 2.2f * s},
       Color::from_bytes(58, 104, 44));
  part(at, M::sphere, {0.6f * s, 2.0f * s, -0.3f * s}, {1.4f * s, 1.2f * s, 1.4f * s},
       Color::from_bytes(72, 122, 52));
}

void cactus(hs::SceneObject& at, float s) {
  const Color green = Color::from_bytes(86, 124, 70);
  part(at, M::capsule, {0, 1.0f * s, 0}, {0.35f * s, 1.0f * s, 0.35f * s}, green);
  part(at, M::capsule, {0.35f * s, 1.1f * s, 0}, {0.22f * s, 0.45f * s, 0.22f * s}, green);
  part(at, M::capsule, {-0.3f * s, 1.4f * s, 0}, {0.2f * s, 0.4f * s, 0.2f * s}, green);
}

const Ground kGrounds[] = {
    {kSnowPicture, Color::from_bytes(170, 184, 200), Color::from_bytes(226, 232, 240),
     Color::from_bytes(196, 204, 216), spruce, Color::from_bytes(96, 98, 104)},
    {kForestPicture, Color::from_bytes(130, 176, 214), Color::from_bytes(92, 128, 56),
     Color::from_bytes(60, 96, 50), broadleaf, Color::from_bytes(110, 106, 96)},
    {kDesertPicture, Color::from_bytes(206, 196, 170), Color::from_bytes(214, 176, 112),
     Color::from_bytes(196, 140, 90), cactus, Color::from_bytes(168, 96, 64)},
};

// Where the plants and rocks stand on each patch, x and z from the camera's line.
constexpr Vec3 kPlants[] = {{-4.5f, 0, 9}, {3.5f, 0, 12}, {-1.5f, 0, 16}, {6, 0, 20},
                            {-7, 0, 22},   {1, 0, 26},    {9, 0, 8}};
// Only x and z are used; build_ground sets the rocks' height itself.
constexpr Vec3 kRocks[] = {{1.5f, 0, 7}, {-3, 0, 13}, {5, 0, 17}};

void build_ground(hs::Engine& engine, hs::SceneObject& grounds, const Ground& g, Vec3 at) {
  hs::SceneObject& root = engine.create_object(g.picture, &grounds);
  root.transform().set_position(at);
  root.set_layer(kPictureLayer);
  // The slab is one unit thick and centred half a unit down, which puts its top at height 0, where
  // the plants stand.
  part(root, M::box, {0, -0.5f, 20}, {60, 1, 50}, g.ground);
  part(root, M::sphere, {-14, -4, 44}, {40, 14, 16}, g.hill);
  part(root, M::sphere, {18, -5, 48}, {44, 16, 16}, g.hill);
  int i = 0;
  for (const Vec3& p : kPlants) {
    hs::SceneObject& spot = engine.create_object("Plant", &root);
    spot.transform().set_local_position(p);
    // Sizes repeat in threes, 0.9, 1.05 and 1.2, so neighbours in the list differ yet every run
    // gives the same picture.
    g.plant(spot, 0.9f + 0.15f * static_cast<float>(i++ % 3));
  }
  // With the centre only 0.2 above the ground, the lower part of each flattened sphere is buried
  // and the rock looks bedded in.
  for (const Vec3& p : kRocks) part(root, M::sphere, {p.x, 0.2f, p.z}, {1.6f, 0.8f, 1.2f}, g.rock);
  hs::SceneObject& cam = engine.create_object("Camera", &root);
  cam.transform().set_local_position({0, 2.2f, -2});
  // From 2.2 up, a tilt of 6 degrees meets the ground about 21 units ahead, among the plants.
  cam.transform().set_local_rotation(hs::Quat::euler(6, 0, 0));
  hs::Camera& camera = cam.add<hs::Camera>();
  camera.clear_flags = hs::CameraClear::solid_color;
  camera.background = g.sky;
  camera.field_of_view = 50;
  camera.far_clip = 200;
  camera.culling_mask = 1u << kPictureLayer;
  camera.target_picture = g.picture;
  camera.target_width = 480;
  camera.target_height = 330;
  camera.depth = -10;  // before the window's cameras, so the menu shows this frame's picture
}

}  // namespace

hs::SceneObject& build_ground_pictures(hs::Engine& engine) {
  hs::SceneObject& grounds = engine.create_object("GroundPictures");
  float x = 400;
  for (const Ground& g : kGrounds) {
    build_ground(engine, grounds, g, {x, 0, 0});
    // The patches stand at x = 400, 600 and 800. They share one layer, so only this distance keeps
    // a neighbour out of a camera's view; a wider patch or view needs a larger step.
    x += 200;
  }
  return grounds;
}

}  // namespace scenes::main_menu
