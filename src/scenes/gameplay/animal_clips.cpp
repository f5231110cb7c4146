// Walking, running, grazing and striking clips for the primitive animal models: legs swing
// about their hips, the head drops to graze and lunges to strike.
#include <cmath>
#include <memory>
#include <string>

#include "platform/animation/animation.h"
#include "scenes/gameplay/animal_behaviour.h"

namespace scenes::gameplay {
namespace {

constexpr const char* kLegs[] = {"LegFL", "LegFR", "LegBL", "LegBR"};
// Diagonal pairs step together, as a four-legged walk does.
constexpr float kLegPhase[] = {0.0f, 0.5f, 0.5f, 0.0f};
constexpr int kKeys = 8;

struct Pose {
  hs::Vec3 position;
  hs::Quat rotation;
};

Pose base_pose(hs::SceneObject& root, const std::string& path) {
  hs::Transform* t = root.transform().find(path);
  return t ? Pose{t->local_position(), t->local_rotation()} : Pose{};
}

// A leg swung by `degrees` about its hip: the top of the leg stays where it is.
Pose swing(const Pose& leg, float length, float degrees) {
  hs::Quat turn = hs::Quat::angle_axis(degrees, hs::Vec3::right());
  hs::Vec3 hip = leg.position + hs::Vec3{0, length * 0.5f, 0};
  return {hip + turn * hs::Vec3{0, -length * 0.5f, 0}, turn * leg.rotation};
}

// A looping gait: each leg swings by `amplitude` degrees over `period` seconds.
hs::AnimationClipRef gait(hs::SceneObject& root, const AnimalSpecies& s, const char* name,
                          float period, float amplitude, float bob) {
  auto clip = std::make_shared<hs::AnimationClip>();
  clip->name = name;
  clip->length = period;
  clip->wrap = hs::WrapMode::loop;
  for (int i = 0; i < 4 && amplitude != 0; ++i) {
    std::string path = std::string(kModelRoot) + "/" + kLegs[i];
    Pose leg = base_pose(root, path);
    auto& track = clip->track(path);
    for (int k = 0; k <= kKeys; ++k) {
      float t = static_cast<float>(k) / kKeys;
      float angle = amplitude * std::sin((t + kLegPhase[i]) * 2 * hs::kPi);
      Pose p = swing(leg, s.leg, angle);
      track.key(t * period, p.position, p.rotation);
    }
  }
  std::string body = std::string(kModelRoot) + "/Body";
  Pose trunk = base_pose(root, body);
  auto& track = clip->track(body);
  for (int k = 0; k <= kKeys; ++k) {
    float t = static_cast<float>(k) / kKeys;
    track.key(t * period, trunk.position + hs::Vec3{0, bob * std::sin(t * 4 * hs::kPi), 0},
              trunk.rotation);
  }
  return clip;
}

// The head (and neck) moved by `offset` at the clip's middle and back at its end.
hs::AnimationClipRef head_move(hs::SceneObject& root, const char* name, float length,
                               hs::Vec3 offset, hs::WrapMode wrap) {
  auto clip = std::make_shared<hs::AnimationClip>();
  clip->name = name;
  clip->length = length;
  clip->wrap = wrap;
  for (const char* part : {"Head", "Neck"}) {
    std::string path = std::string(kModelRoot) + "/" + part;
    if (!root.transform().find(path)) continue;
    Pose base = base_pose(root, path);
    hs::Vec3 moved = base.position + (std::string(part) == "Neck" ? offset * 0.5f : offset);
    auto& track = clip->track(path);
    track.turns = false;
    track.key(0, base.position)
        .key(length * 0.4f, moved)
        .key(length * 0.6f, moved)
        .key(length, base.position);
  }
  return clip;
}

}  // namespace

void add_animal_clips(hs::SceneObject& root, const AnimalSpecies& s) {
  auto& anim = root.add<hs::Animation>();
  anim.animate_offscreen = false;
  // A bigger animal takes longer strides.
  float stride = 0.6f + s.leg * 0.5f;
  anim.add_clip(gait(root, s, "idle", 3.0f, 0.0f, s.body.y * 0.02f));
  anim.add_clip(head_move(root, "graze", 4.0f, {0, -(s.neck + s.leg) * 0.6f, s.head * 0.5f},
                          hs::WrapMode::loop));
  anim.add_clip(gait(root, s, "walk", stride * 1.6f, 22.0f, s.body.y * 0.03f));
  anim.add_clip(gait(root, s, "run", stride * 0.8f, 38.0f, s.body.y * 0.08f));
  anim.add_clip(
      head_move(root, "attack", 0.7f, {0, -s.head * 0.3f, s.head * 1.5f}, hs::WrapMode::once));
  anim.add_clip(
      head_move(root, "run_attack", 0.7f, {0, s.head * 0.4f, s.head * 2.0f}, hs::WrapMode::once));
}

}  // namespace scenes::gameplay
