#pragma once
// A pool of particle effects with a sound for each, played at a world position on request.
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/core/run_state.h"

class EffectsManager : public hs::Component {
 public:
  static inline hs::RunValue<hs::Ref<EffectsManager>> instance{nullptr};

  std::vector<hs::Ref<hs::ParticleEffect>> effects;
  std::vector<hs::AudioClipRef> effectClips;  // same indexing as effects

  void on_create() override;
  void on_start() override;
  void PlayEffect(int index, hs::Vec3 position);

 private:
  hs::Ref<hs::AudioSource> source_;
};
