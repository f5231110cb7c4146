/*
 * Plays pooled particle effects by index: each request moves the one shared effect to the given
 * position and restarts it, with an optional sound.
 */
#include "missions/EffectsManager.h"

void EffectsManager::on_create() {
  source_ = hs::Ref<hs::AudioSource>(get_component<hs::AudioSource>());
}

void EffectsManager::on_start() {
  instance = hs::Ref<EffectsManager>(this);
  if (effectClips.empty()) effectClips.resize(effects.size());
  for (auto& e : effects)
    if (e) e->stop();
}

void EffectsManager::PlayEffect(int index, hs::Vec3 position) {
  if (index < 0 || static_cast<size_t>(index) >= effects.size()) return;
  hs::ParticleEffect* effect = effects[index].get();
  if (!effect) return;
  effect->set_position(position);
  if (effect->is_playing()) effect->stop();
  effect->play();
  // A clip list that isn't empty keeps its own length, so with 5 effects and 3 clips, index 4
  // plays silently.
  if (static_cast<size_t>(index) < effectClips.size() && effectClips[index])
    if (hs::AudioSource* source = source_.get()) {
      source->clip = effectClips[index];
      source->play();
    }
}
