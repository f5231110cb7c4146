// The animal facility: the list of living animals, shot noise and shared lookups.
#include <algorithm>
#include <cmath>
#include <memory>

#include "kits/animal_ai.h"

namespace hs {

void AnimalAISystem::add(AnimalAI& a) {
  if (std::find(animals_.begin(), animals_.end(), &a) == animals_.end()) animals_.push_back(&a);
}

void AnimalAISystem::remove(AnimalAI& a) {
  std::erase(animals_, &a);
}

SceneObject* AnimalAISystem::tagged(Engine& engine, const std::string& tag) {
  // Two hundred animals asking for the player every think would walk the scene's objects
  // two hundred times a frame; one walk per tag and frame serves them all.
  const std::uint64_t frame = engine.time().frame_count;
  for (TagCache& c : tags_) {
    if (c.tag != tag) continue;
    SceneObject* o = c.object.get();
    if (c.frame != frame || (o && (!o->active_in_hierarchy() || o->destroy_pending()))) {
      c.object = engine.find_with_tag(tag);
      c.frame = frame;
    }
    return c.object.get();
  }
  tags_.push_back({tag, Ref<SceneObject>(engine.find_with_tag(tag)), frame});
  return tags_.back().object.get();
}

void AnimalAISystem::report_shot(Vec3 from, Vec3 landed) {
  // Reacting may start a flight that alerts a herd, which changes no list; still walk a copy
  // so that an animal removed mid-walk is never touched.
  const std::vector<AnimalAI*> listeners = animals_;
  for (AnimalAI* a : listeners)
    if (std::find(animals_.begin(), animals_.end(), a) != animals_.end())
      a->hear_shot(from, landed);
}

AnimalAI* AnimalAISystem::nearest(const AnimalAI& self, float range,
                                  const std::function<bool(const AnimalAI&)>& accept) const {
  const Vec3 at = self.transform().position();
  AnimalAI* best = nullptr;
  float best_d2 = range * range;
  for (AnimalAI* a : animals_) {
    if (a == &self || a->is_dead()) continue;
    const Vec3 d = a->transform().position() - at;
    const float d2 = d.x * d.x + d.z * d.z;
    if (d2 > best_d2 || !accept(*a)) continue;
    best = a;
    best_d2 = d2;
  }
  return best;
}

namespace animal_ai {

AnimalAISystem& install(Engine& engine) {
  if (auto* s = engine.system<AnimalAISystem>()) return *s;
  return engine.add_system(std::make_unique<AnimalAISystem>());
}

void report_shot(Engine& engine, Vec3 from, Vec3 landed) {
  if (!physics::is_finite(from) || !physics::is_finite(landed)) return;
  install(engine).report_shot(from, landed);
}

float lerp_angle(float a, float b, float t) {
  float delta = std::fmod(b - a, 360.0f);
  if (delta < 0) delta += 360.0f;
  if (delta > 180.0f) delta -= 360.0f;
  return a + delta * clamp01(t);
}

}  // namespace animal_ai
}  // namespace hs
