#pragma once
// The small signal pieces the mixer, the soundscapes and the composer are built from. All
// of them are plain values with no heap, so the audio thread can own and reset them freely.
#include <cmath>
#include <cstdint>

namespace hs::dsp {

constexpr float kTau = 6.28318530717958647692f;

// xorshift32: the same noise from the same seed, every run and on every machine.
struct Noise {
  std::uint32_t state = 0x9E3779B9u;
  explicit Noise(std::uint32_t seed = 1) : state(seed ? seed : 1) {}
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  float white() { return static_cast<float>(next()) / 2147483648.0f - 1.0f; }  // -1..1
  float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }       // 0..1
  float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
  int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<std::uint32_t>(n)) : 0; }
};

// One-pole low-pass; `coefficient` from cutoff() keeps the maths out of the sample loop.
struct OnePole {
  float y = 0.0f;
  static float coefficient(float cutoff_hz, float rate) {
    if (cutoff_hz <= 0.0f || rate <= 0.0f) return 1.0f;
    return 1.0f - std::exp(-kTau * cutoff_hz / rate);
  }
  float low(float x, float a) { return y += a * (x - y); }
};

// A state-variable filter (Chamberlin, stabilised by the clamp of `f`): low, band and high
// outputs from one pass, with a cutoff that may move every sample.
struct StateVariable {
  float low = 0.0f, band = 0.0f, high = 0.0f;
  void run(float x, float cutoff_hz, float q, float rate) {
    float f = 2.0f * std::sin(3.14159265f * std::fmin(cutoff_hz, rate * 0.16f) / rate);
    const float damp = 1.0f / (q > 0.5f ? q : 0.5f);
    low += f * band;
    high = x - low - damp * band;
    band += f * high;
    if (!std::isfinite(band) || !std::isfinite(low)) low = band = high = 0.0f;
  }
};

// A slow random wander between 0 and 1: a new goal every `period` seconds on average,
// reached along a smooth curve. Winds and gusts rise and fall on these.
struct Wander {
  float value = 0.5f, from = 0.5f, to = 0.5f, t = 1.0f, length = 1.0f;
  float tick(Noise& noise, float dt, float period) {
    t += dt / length;
    if (t >= 1.0f) {
      from = value;
      to = noise.unit();
      length = period * noise.range(0.5f, 1.5f);
      t = 0.0f;
    }
    const float s = t * t * (3.0f - 2.0f * t);
    value = from + (to - from) * s;
    return value;
  }
};

// Moves toward a goal by a fixed share per sample: click-free parameter changes.
struct Smooth {
  float value = 0.0f;
  float tick(float goal, float share) { return value += share * (goal - value); }
};

inline float db_to_gain(float db) { return std::pow(10.0f, db / 20.0f); }

}  // namespace hs::dsp
