#pragma once
// Many copies of one model drawn together: the trees, bushes, grass and rocks of a hunting
// ground. The copies are plain records, not scene objects, so thousands of them cost the
// engine nothing per frame; the renderer draws what the camera sees of them in a few
// instanced calls, picks the model's level of detail by distance and screen size, and
// shows the farthest as flat cards. What must stop a bullet or an animal gets a collider
// of its own beside the copy (the scene builder's business).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/render.h"

namespace hs {

struct MeshInstance {
  Vec3 position;    // the foot of the model, on the ground
  float yaw = 0;    // degrees about +Y
  float scale = 1;  // uniform
};

class MeshInstances : public Renderer {
 public:
  std::string mesh_name;  // the model, by the name the mesh library knows it by
  // Copies beyond this distance are not drawn (the fog hides them long before).
  float draw_distance = 600;
  // Copies that cover less than this share of the screen's height are drawn as cards
  // (0: never). The share scales with the camera's zoom, so a scope shows the model.
  float card_below = 0.04f;
  // How far the top of the model moves in the wind, in metres (0: still as a rock).
  float sway = 0;
  // Lower quality levels draw only a share of the copies (grass, bushes; never what has a
  // collider, which would leave invisible obstacles).
  bool thin_with_quality = false;
  // Lower quality levels pull the draw distance in too (grass that only shows near).
  bool shorten_with_quality = false;

  const std::vector<MeshInstance>& instances() const { return instances_; }
  void set_instances(std::vector<MeshInstance> instances);
  // Rises with every change of the copies, so the renderer knows to sort them again.
  std::uint64_t revision() const { return revision_; }

 private:
  std::vector<MeshInstance> instances_;
  std::uint64_t revision_ = 0;
};

// How a terrain's ground is drawn: made as textures by the renderer from these values,
// blended by slope and height, with fine detail near the camera.
enum class GroundKind { plain, snow, forest_floor, sand };

struct GroundLook {
  GroundKind kind = GroundKind::plain;
  Color low{0.45f, 0.42f, 0.35f};   // flat ground low down
  Color high{0.5f, 0.47f, 0.4f};    // flat ground up high
  Color patch{0.4f, 0.38f, 0.3f};   // patches over the flat ground (moss, crust, gravel)
  Color second{0.4f, 0.3f, 0.2f};   // a second kind of patch (bare earth, dunes' lee side)
  Color rock{0.45f, 0.44f, 0.42f};  // steep faces
  float low_height = 0;             // world heights between which low turns into high
  float high_height = 50;
  // Slope (rise over run) where rock begins and where it is all rock.
  float rock_from = 0.15f;
  float rock_full = 0.3f;
  bool operator==(const GroundLook&) const = default;
};

// On a terrain's object: the terrain is drawn with this look instead of one colour.
class TerrainSurface : public Component {
 public:
  GroundLook look;
};

}  // namespace hs
