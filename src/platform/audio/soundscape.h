#pragma once
// The soundscapes of the hunting grounds, synthesised live on the audio thread: winds that
// rise and fall on slow random curves, leaves, birds, insects. Nothing is a recording and
// nothing loops: every gust and every call is drawn from the generator's own seeded noise,
// so the same seed sounds the same, but no stretch ever comes round again.
//
// A generator is a plain value with no heap: the mixer keeps a few of them and resets one
// when a voice of a stream clip starts.
#include <array>
#include <cstdint>

#include "platform/audio/audio_dsp.h"

namespace hs {

enum class AmbienceKind : std::uint8_t { snow, forest, desert };

// What the world tells a soundscape while it plays.
struct AmbienceInput {
  float rate = 1.0f;             // world speed: bullet time slows and lowers everything
  std::uint32_t startles = 0;    // rises by one with every loud shot; birds fall silent
};

class AmbienceGenerator {
 public:
  void reset(AmbienceKind kind, std::uint32_t seed);
  // Adds `frames` stereo frames to `out` (interleaved left, right).
  void render(float* out, int frames, float sample_rate, const AmbienceInput& in);
  // 0 while the birds keep quiet after a shot, 1 at their full chorus (forest only).
  float bird_activity() const { return birds_; }

 private:
  struct Chirp {
    bool on = false;
    float t = 0, length = 0;          // seconds into the syllable, its length
    float f0 = 0, f1 = 0, phase = 0;  // sweep from f0 to f1 Hz
    float vibrato = 0, amp = 0, pan = 0.5f;
    int syllables_left = 0;
    float gap = 0;  // seconds until the next syllable
  };
  struct Insect {
    dsp::Wander swell;
    float carrier = 4500, pulse = 60, phase = 0, pulse_phase = 0, pan = 0.5f, level = 0;
    float on_for = 0;  // seconds left of the current song, or of the pause when negative
  };
  void wind(float& l, float& r, float dt, float sr, float rate);
  void leaves(float& l, float& r, float dt, float sr, float rate);
  void birds(float& l, float& r, float dt, float sr, float rate);
  void insects(float& l, float& r, float dt, float sr, float rate);
  void start_call(Chirp& c);

  AmbienceKind kind_ = AmbienceKind::forest;
  dsp::Noise noise_{1};
  dsp::Wander weather_, gust_, gust_fast_, whistle_;
  dsp::StateVariable wind_l_, wind_r_, whistle_l_, whistle_r_, hiss_l_, hiss_r_;
  dsp::StateVariable leaf_l_, leaf_r_;
  dsp::OnePole flutter_, sand_l_, sand_r_, rustle_l_, rustle_r_;
  std::array<Chirp, 4> chirps_{};
  std::array<Insect, 3> insects_{};
  float next_call_ = 2.0f;
  float birds_ = 1.0f, quiet_for_ = 0.0f;
  std::uint32_t startles_seen_ = 0;
  bool first_block_ = true;
};

}  // namespace hs
