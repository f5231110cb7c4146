#pragma once
// The particles behind the engine's particle effects. The effects carry what scene data
// sets (kind, rate, lifetime, area, colour, size, play state); this simulates the visible
// particles on the effect's scaled time, so they slow down in bullet time with the world.
// CPU only. It has its own random source: drawing must never shift the game's seeded
// random sequence, or a replay would diverge with a window open.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <unordered_map>
#include <vector>

#include "app/desktop/particle_pass.h"
#include "platform/render/render.h"

namespace hs::desktop {

struct Particle {
  Vec3 position;
  Vec3 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 0.1f;
  float spin = 0;
};

class ParticleSimulator {
 public:
  // Most particles one effect may have alive at the highest quality level.
  static constexpr int kMaxPerEffect = 4000;

  // Advances every effect by `dt` seconds; `budget` (0..1] scales the particle counts
  // down for lower quality levels. Effects not in the list lose their particles.
  void update(const std::vector<ParticleEffect*>& effects, float dt, float budget);
  // The particles to draw, split by how they blend; `layer_shown` picks the effects whose
  // object layer the camera renders (all when empty).
  void collect(std::vector<Billboard>& blended, std::vector<Billboard>& additive,
               const std::function<bool(int layer)>& layer_shown = {}) const;
  std::size_t particle_count() const;
  std::size_t particle_count(const ParticleEffect& effect) const;
  // Snow and rain fill their area round this point (the eye of the camera that draws the
  // world) rather than round their effect, and wrap round it as it moves: the weather is
  // where the player looks, as thick wherever the camera goes. None: round the effect.
  void set_weather_centre(std::optional<Vec3> centre) { weather_centre_ = centre; }

 private:
  struct EffectState {
    ParticleKind kind = ParticleKind::impact;
    Color color;
    int layer = 0;
    Vec3 area{1, 1, 1};
    std::vector<Particle> particles;
    float carry = 0;  // fraction of a particle owed from the last step
    bool seen = false;
  };

  void emit(const ParticleEffect& effect, EffectState& state, float dt, int cap);
  Particle spawn(const ParticleEffect& effect);
  float uniform(float lo, float hi);

  void wrap_round_centre(EffectState& state) const;

  std::unordered_map<std::uint64_t, EffectState> states_;
  std::optional<Vec3> weather_centre_;
  std::minstd_rand rng_{20240611u};
};

}  // namespace hs::desktop
