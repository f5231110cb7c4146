/*
 * Simulates the particles of the scene's effects and turns them into billboards. Each update ages
 * and moves an effect's existing particles, drops the expired ones, wraps weather round its centre
 * and then emits new ones. State is kept per effect under a key made from its handle, and an
 * effect missing from one update loses its state. Collecting only reads that state, so it can run
 * several times between updates.
 */
#include "app/desktop/particle_simulator.h"

#include <algorithm>
#include <cmath>

namespace hs::desktop {
namespace {

constexpr float kGravity = -9.81f;

std::uint64_t key_of(const ParticleEffect& effect) {
  const Handle h = effect.handle();
  // The generation is part of the key, so a new effect that reuses an old index does not inherit
  // its particles.
  return (static_cast<std::uint64_t>(h.index) << 32) | h.generation;
}

bool weather(ParticleKind kind) {
  return kind == ParticleKind::snow || kind == ParticleKind::rain;
}

// Rain falls as streaks this many times longer than they are wide.
constexpr float kRainStretch = 30.0f;

bool additive(ParticleKind kind) {
  return kind == ParticleKind::muzzle || kind == ParticleKind::sparks;
}

// How strongly gravity pulls each kind (weather falls at its own steady speed).
float gravity_scale(ParticleKind kind) {
  switch (kind) {
    case ParticleKind::impact:
    case ParticleKind::blood:
    case ParticleKind::sparks:
      return 1.0f;
    case ParticleKind::dust:
      return 0.05f;
    default:
      return 0.0f;
  }
}

// Puffs grow as they spread; drops and sparks keep their size.
float growth(ParticleKind kind) {
  switch (kind) {
    case ParticleKind::smoke:
      return 3.0f;
    case ParticleKind::dust:
      return 2.0f;
    case ParticleKind::muzzle:
      return 1.5f;
    default:
      return 1.0f;
  }
}

}  // namespace

float ParticleSimulator::uniform(float lo, float hi) {
  return std::uniform_real_distribution<float>(lo, hi)(rng_);
}

Particle ParticleSimulator::spawn(const ParticleEffect& effect) {
  Particle p;
  // The floor keeps the lifetime above zero, because collect() divides by it.
  p.lifetime = std::max(effect.lifetime * uniform(0.8f, 1.2f), 0.01f);
  p.size = effect.size * uniform(0.8f, 1.2f);
  p.spin = uniform(0, 360);
  const Vec3 origin = effect.position();
  const Vec3 random_dir = Vec3{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)}.normalized();
  switch (effect.kind) {
    case ParticleKind::snow:
    case ParticleKind::rain: {
      // Weather fills its area box, the lower part of it below the eye.
      const Vec3 centre =
          weather_centre_ ? *weather_centre_ + Vec3{0, effect.area.y * 0.3f, 0} : origin;
      // The box centre sits 0.3 of the height above the eye: an area 10 high reaches from 2 below
      // the eye to 8 above.
      p.position =
          centre + Vec3{uniform(-0.5f, 0.5f) * effect.area.x, uniform(-0.5f, 0.5f) * effect.area.y,
                        uniform(-0.5f, 0.5f) * effect.area.z};
      p.velocity = effect.kind == ParticleKind::snow
                       ? Vec3{uniform(-0.3f, 0.3f), uniform(-1.3f, -0.7f), uniform(-0.3f, 0.3f)}
                       : Vec3{0, uniform(-10, -8), 0};
      break;
    }
    case ParticleKind::muzzle:
      p.position = origin;
      p.velocity = effect.transform().forward() * uniform(4, 7) + random_dir * 0.8f;
      break;
    case ParticleKind::smoke:
      p.position = origin + random_dir * 0.05f;
      p.velocity = Vec3{uniform(-0.2f, 0.2f), uniform(0.4f, 1.0f), uniform(-0.2f, 0.2f)};
      break;
    case ParticleKind::dust:
      p.position = origin + random_dir * 0.05f;
      // The absolute value sends dust upwards, never into the ground below, and halving it keeps
      // the spread low.
      p.velocity =
          Vec3{random_dir.x, std::fabs(random_dir.y) * 0.5f, random_dir.z} * uniform(0.3f, 1.0f);
      break;
    case ParticleKind::sparks:
      p.position = origin;
      p.velocity = random_dir * uniform(4, 8);
      break;
    case ParticleKind::impact:
    case ParticleKind::blood:
      // A burst thrown up and out of the hit point.
      p.position = origin;
      p.velocity =
          Vec3{random_dir.x, std::fabs(random_dir.y) + 0.3f, random_dir.z} * uniform(1.5f, 3.5f);
      break;
  }
  return p;
}

void ParticleSimulator::emit(const ParticleEffect& effect, EffectState& state, float dt, int cap) {
  // Pausing emission drops the owed fraction, but particles already alive live on, since update()
  // moves them before calling this.
  if (!effect.is_emitting()) {
    state.carry = 0;
    return;
  }
  // The fraction carries over between steps: a rate of 30 at 1/60 second adds 0.5, so one particle
  // appears every second step.
  state.carry += std::max(effect.emission_rate, 0.0f) * dt;
  // A stalled frame must not dump thousands of particles at once.
  const int count = std::min(static_cast<int>(state.carry), cap);
  // Takes off the whole part, including particles the cap refused, so they are not owed later. A
  // carry of 5000.25 with a cap of 4000 spawns at most 4000 and keeps 0.25.
  state.carry -= static_cast<float>(static_cast<int>(state.carry));
  for (int i = 0; i < count && static_cast<int>(state.particles.size()) < cap; ++i) {
    state.particles.push_back(spawn(effect));
  }
}

void ParticleSimulator::update(const std::vector<ParticleEffect*>& effects, float dt,
                               float budget) {
  dt = std::max(dt, 0.0f);
  // A budget of 0.25 allows 1000 particles per effect; even a budget of 0 allows one.
  const int cap = std::max(1, static_cast<int>(kMaxPerEffect * std::clamp(budget, 0.0f, 1.0f)));
  // Clears the marks first; states still unmarked after the loop belong to effects no longer
  // listed and are erased.
  for (auto& [key, state] : states_) state.seen = false;
  for (const ParticleEffect* effect : effects) {
    EffectState& state = states_[key_of(*effect)];
    state.seen = true;
    state.kind = effect->kind;
    state.color = effect->color;
    state.layer = effect->object().layer();
    state.area = effect->area;
    const float pull = gravity_scale(state.kind) * kGravity;
    // Existing particles move before emission, so a new one is first shown at its spawn point with
    // age zero.
    for (Particle& p : state.particles) {
      p.age += dt;
      p.velocity.y += pull * dt;
      p.position += p.velocity * dt;
    }
    std::erase_if(state.particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (weather(state.kind)) wrap_round_centre(state);
    emit(*effect, state, dt, cap);
  }
  // Effects that were destroyed or switched off take their particles with them.
  std::erase_if(states_, [](const auto& item) { return !item.second.seen; });
}

void ParticleSimulator::wrap_round_centre(EffectState& state) const {
  if (!weather_centre_) return;
  const Vec3 c = *weather_centre_;
  // The minimum width of 1 avoids dividing by zero for a flat area.
  const float wx = std::max(state.area.x, 1.0f), wz = std::max(state.area.z, 1.0f);
  for (Particle& p : state.particles) {
    // Back into the box round the eye from the far side, as if the weather went on there.
    p.position.x -= wx * std::round((p.position.x - c.x) / wx);
    // Shifts by whole box widths: with width 20 and the centre at 0, 13 rounds to one width and
    // becomes -7. Height is not wrapped; falling particles end by age.
    p.position.z -= wz * std::round((p.position.z - c.z) / wz);
  }
}

void ParticleSimulator::collect(std::vector<Billboard>& blended,
                                std::vector<Billboard>& additive_out,
                                const std::function<bool(int layer)>& layer_shown) const {
  for (const auto& [key, state] : states_) {
    if (layer_shown && !layer_shown(state.layer)) continue;
    std::vector<Billboard>& out = additive(state.kind) ? additive_out : blended;
    // Growth is linear over the life: smoke has 3, so its size factor is 1 at birth, 2 halfway and
    // 3 at the end.
    const float grow = growth(state.kind) - 1;
    for (const Particle& p : state.particles) {
      const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
      // Fade in quickly, out over the last half of the life.
      const float alpha = std::min(t * 10, 1.0f) * std::min((1 - t) * 2, 1.0f);
      Color c = state.color;
      // The fades multiply the effect's own alpha: at 5% of the life and again at 75% the factor
      // is 0.5.
      c.a *= alpha;
      if (state.kind == ParticleKind::rain)
        out.push_back({p.position, p.size, c, 0, kRainStretch});
      else
        out.push_back({p.position, p.size * (1 + grow * t), c, p.spin});
    }
  }
}

std::size_t ParticleSimulator::particle_count() const {
  std::size_t n = 0;
  for (const auto& [key, state] : states_) n += state.particles.size();
  return n;
}

std::size_t ParticleSimulator::particle_count(const ParticleEffect& effect) const {
  // Uses find() so that asking about an unknown effect adds no state.
  auto found = states_.find(key_of(effect));
  return found == states_.end() ? 0 : found->second.particles.size();
}

}  // namespace hs::desktop
