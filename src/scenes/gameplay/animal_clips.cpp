// The clips of an animal come from its model file: idle, graze, walk, trot, run, the
// attacks and the flinch of a hit. Walking and running play at the pace the animal moves,
// so the feet keep to the ground.
#include <algorithm>

#include "platform/animation/animation.h"
#include "platform/navigation/navigation.h"
#include "scenes/gameplay/animal_behaviour.h"
#include "scenes/gameplay/animal_rig.h"

namespace scenes::gameplay {
namespace {

// Matches the stride of the gait clips to the agent's speed each frame.
class GaitPace final : public hs::Component {
 public:
  std::vector<std::pair<std::string, float>> gaits;  // clip and the speed it was made for

  void on_frame() override {
    auto* anim = get_component<hs::Animation>();
    auto* agent = get_component<hs::NavMeshAgent>();
    if (!anim || !agent) return;
    const hs::Vec3 v = agent->velocity();
    const float speed = std::sqrt(v.x * v.x + v.z * v.z);
    for (const auto& [clip, made_for] : gaits) {
      if (hs::AnimationState* s = anim->state(clip); s && made_for > 0)
        s->speed = std::clamp(speed / made_for, 0.5f, 2.5f);
    }
  }
};

}  // namespace

void add_animal_clips(hs::SceneObject& root, const AnimalSpecies& s) {
  auto& anim = root.add<hs::Animation>();
  anim.animate_offscreen = false;
  const AnimalRig* rig = animal_rig(s.name);
  if (!rig) return;
  auto& pace = root.add<GaitPace>();
  for (const char* name : {"idle", "graze", "walk", "trot", "run", "attack", "run_attack", "hit"}) {
    if (hs::AnimationClipRef clip = rig->clip(name)) {
      anim.add_clip(clip);
      if (rig->clip_speed(name) > 0) pace.gaits.emplace_back(name, rig->clip_speed(name));
    }
  }
  for (const char* looping : {"idle", "graze", "walk", "trot", "run"})
    if (hs::AnimationState* st = anim.state(looping)) st->wrap = hs::WrapMode::loop;
}

}  // namespace scenes::gameplay
