// Built-in sounds, synthesised: the game ships no recordings, so every effect and music
// is made here from tones, noise and envelopes, each generated once, on first use, from
// fixed seeds. Music and soundscapes are composed while they play (composer.h,
// soundscape.h); their clips only name the piece.
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "platform/audio/audio.h"

namespace hs {
namespace {

constexpr int kRate = 22050;
constexpr float kTau = 2.0f * kPi;

// A mono buffer with the few primitives the sounds are made of.
class Synth {
 public:
  explicit Synth(float seconds, std::uint32_t seed)
      : data_(static_cast<size_t>(seconds * kRate), 0.0f), noise_state_(seed ? seed : 1) {}

  // A tone gliding from f0 to f1 Hz, with attack and exponential decay (tau seconds; 0 =
  // held to the end of `dur` with a short release).
  enum class Wave { sine, triangle, saw, square };
  void tone(float start, float dur, float f0, float f1, float amp, Wave wave, float attack,
            float tau) {
    float phase = 0.0f;
    each(start, dur, [&](float t, float& s) {
      const float f = f0 + (f1 - f0) * (t / dur);
      phase += kTau * f / kRate;
      s += amp * envelope(t, dur, attack, tau) * shape(wave, phase);
    });
  }

  // Noise through a one-pole low-pass (cutoff 0..1 of the band), with the same envelope.
  void noise(float start, float dur, float amp, float cutoff, float attack, float tau) {
    float y = 0.0f;
    each(start, dur, [&](float t, float& s) {
      y += cutoff * (white() - y);
      s += amp * envelope(t, dur, attack, tau) * y;
    });
  }

  // A short metallic click: a bright noise tick and a decaying ring.
  void click(float start, float amp, float ring_hz) {
    noise(start, 0.015f, amp, 0.9f, 0.0005f, 0.004f);
    tone(start, 0.06f, ring_hz, ring_hz * 0.98f, amp * 0.5f, Wave::sine, 0.0005f, 0.015f);
  }

  // An N-wave: up, through zero to the same depth, and back, in `length` seconds.
  void n_wave(float start, float length, float amp) {
    each(start, length, [&](float t, float& v) { v += amp * (1.0f - 2.0f * t / length); });
  }

  // Noise that rolls away: a low-pass closing as it fades, with slow surges of its own,
  // as a report does among hills.
  void rolling_tail(float start, float dur, float amp) {
    float y = 0.0f, surge = 0.5f, surge_goal = 0.5f;
    each(start, dur, [&](float t, float& v) {
      if (static_cast<int>(t * kRate) % 2205 == 0) surge_goal = 0.3f + 0.7f * (0.5f + 0.5f * white());
      surge += 0.0005f * (surge_goal - surge);
      const float cutoff = 0.25f * std::exp(-t / 0.35f) + 0.015f;
      y += cutoff * (white() - y);
      const float rise = std::min(1.0f, t / 0.02f);
      v += amp * rise * std::exp(-t / 0.45f) * surge * y * 3.0f;
    });
  }

  // A held note that fades in and out inside its slot, so loops join without a click.
  void note(float start, float dur, float hz, float amp, Wave wave) {
    float phase = 0.0f;
    each(start, dur, [&](float t, float& s) {
      phase += kTau * hz / kRate;
      const float env = std::min({1.0f, t / 0.05f, (dur - t) / 0.25f});
      s += amp * std::max(0.0f, env) * shape(wave, phase);
    });
  }

  AudioClipRef finish(std::string name, float peak = 0.9f) {
    float max_abs = 0.0f;
    for (float s : data_) max_abs = std::max(max_abs, std::fabs(s));
    const float k = max_abs > 0 ? peak / max_abs : 1.0f;
    for (float& s : data_) s *= k;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sample_rate = kRate;
    clip->channels = 1;
    clip->samples = std::move(data_);
    return clip;
  }

  float length() const { return static_cast<float>(data_.size()) / kRate; }

 private:
  static float envelope(float t, float dur, float attack, float tau) {
    const float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    const float release = std::min(1.0f, std::max(0.0f, (dur - t) / 0.01f));
    return a * release * (tau > 0 ? std::exp(-t / tau) : 1.0f);
  }
  static float shape(Wave w, float phase) {
    const float p = std::fmod(phase, kTau) / kTau;  // 0..1
    switch (w) {
      case Wave::sine:
        return std::sin(phase);
      case Wave::triangle:
        return 4.0f * std::fabs(p - 0.5f) - 1.0f;
      case Wave::saw:
        return 2.0f * p - 1.0f;
      case Wave::square:
        return p < 0.5f ? 1.0f : -1.0f;
    }
    return 0.0f;
  }
  float white() {  // xorshift32: fixed seeds, the same noise every run
    noise_state_ ^= noise_state_ << 13;
    noise_state_ ^= noise_state_ >> 17;
    noise_state_ ^= noise_state_ << 5;
    return static_cast<float>(noise_state_) / 2147483648.0f - 1.0f;
  }
  void each(float start, float dur, const std::function<void(float, float&)>& fn) {
    const auto first = static_cast<size_t>(std::max(0.0f, start) * kRate);
    const auto count = static_cast<size_t>(std::max(0.0f, dur) * kRate);
    for (size_t i = 0; i < count && first + i < data_.size(); ++i)
      fn(static_cast<float>(i) / kRate, data_[first + i]);
  }

  std::vector<float> data_;
  std::uint32_t noise_state_;
};
using Wave = Synth::Wave;

float midi(int note) {
  return 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
}

// Effects --------------------------------------------------------------------------------
// A rifle's report as the shooter hears it: the bullet's supersonic crack (a sharp
// N-shaped wave of a millisecond or two), the muzzle blast's thump, and a tail that rolls
// away over a second and a half, darker as it goes. The echoes from the slopes around are
// the mixer's work, from where those slopes stand.
AudioClipRef make_shot() {
  Synth s(2.0f, 11);
  s.n_wave(0.0f, 0.0016f, 1.0f);                                    // the crack
  s.noise(0.0f, 0.05f, 0.9f, 0.7f, 0.0003f, 0.008f);                // its splinter
  s.tone(0.0f, 0.45f, 95.0f, 38.0f, 1.0f, Wave::sine, 0.001f, 0.09f);  // the blast's thump
  s.noise(0.0f, 0.35f, 0.7f, 0.12f, 0.001f, 0.07f);                 // the blast
  s.rolling_tail(0.03f, 1.95f, 0.32f);                              // the tail
  auto clip = s.finish("shot");
  auto shot = std::make_shared<AudioClip>(*clip);
  shot->startles = true;
  shot->echoes = true;
  return shot;
}

AudioClipRef make_bolt_start() {
  Synth s(0.3f, 21);
  s.click(0.0f, 0.8f, 2600.0f);
  s.noise(0.03f, 0.12f, 0.25f, 0.3f, 0.01f, 0.05f);  // the bolt sliding back
  s.click(0.16f, 0.7f, 2100.0f);
  return s.finish("bolt_start", 0.7f);
}

AudioClipRef make_bolt_end() {
  Synth s(0.25f, 22);
  s.noise(0.0f, 0.1f, 0.25f, 0.3f, 0.01f, 0.04f);
  s.click(0.09f, 1.0f, 1800.0f);
  return s.finish("bolt_end", 0.7f);
}

AudioClipRef make_reload_start() {
  Synth s(0.45f, 31);
  s.click(0.0f, 0.6f, 1500.0f);  // the magazine catch
  s.noise(0.05f, 0.3f, 0.3f, 0.2f, 0.05f, 0.12f);
  s.tone(0.3f, 0.12f, 220.0f, 180.0f, 0.3f, Wave::triangle, 0.001f, 0.03f);
  return s.finish("reload_start", 0.7f);
}

AudioClipRef make_reload_end() {
  Synth s(0.35f, 32);
  s.tone(0.0f, 0.15f, 160.0f, 120.0f, 0.6f, Wave::triangle, 0.001f, 0.04f);  // seated
  s.click(0.02f, 0.8f, 2000.0f);
  s.click(0.2f, 0.5f, 2400.0f);
  return s.finish("reload_end", 0.7f);
}

AudioClipRef make_impact() {
  Synth s(0.35f, 41);
  s.tone(0.0f, 0.3f, 140.0f, 50.0f, 1.0f, Wave::sine, 0.001f, 0.07f);
  s.noise(0.0f, 0.2f, 0.6f, 0.15f, 0.001f, 0.03f);
  return s.finish("impact", 0.8f);
}

AudioClipRef make_click() {
  Synth s(0.06f, 51);
  s.tone(0.0f, 0.06f, 1800.0f, 1600.0f, 1.0f, Wave::sine, 0.0005f, 0.012f);
  s.noise(0.0f, 0.01f, 0.3f, 0.8f, 0.0002f, 0.003f);
  return s.finish("click", 0.6f);
}

// Animal calls ---------------------------------------------------------------------------
AudioClipRef make_deer_call() {
  Synth s(0.7f, 61);
  for (int h = 1; h <= 3; ++h)
    s.tone(0.0f, 0.65f, 620.0f * h, 480.0f * h, 0.5f / h, Wave::sine, 0.04f, 0.3f);
  s.noise(0.0f, 0.6f, 0.08f, 0.3f, 0.04f, 0.3f);  // breath
  return s.finish("deer_call", 0.7f);
}

AudioClipRef make_roar() {
  Synth s(1.4f, 62);
  s.tone(0.0f, 1.35f, 150.0f, 85.0f, 0.7f, Wave::saw, 0.15f, 0.7f);
  s.tone(0.0f, 1.35f, 75.0f, 45.0f, 0.6f, Wave::square, 0.2f, 0.7f);
  s.noise(0.0f, 1.35f, 0.5f, 0.12f, 0.15f, 0.6f);  // the rasp
  return s.finish("roar", 0.85f);
}

AudioClipRef make_bark() {
  Synth s(0.55f, 63);
  for (float at : {0.0f, 0.28f}) {
    s.tone(at, 0.18f, 520.0f, 330.0f, 0.7f, Wave::saw, 0.005f, 0.06f);
    s.noise(at, 0.15f, 0.4f, 0.25f, 0.003f, 0.04f);
  }
  return s.finish("bark", 0.8f);
}

AudioClipRef make_howl() {
  Synth s(1.8f, 64);
  s.tone(0.0f, 0.7f, 380.0f, 690.0f, 0.6f, Wave::sine, 0.2f, 0.0f);
  s.tone(0.7f, 1.05f, 690.0f, 470.0f, 0.6f, Wave::sine, 0.0f, 0.9f);
  s.tone(0.0f, 0.7f, 760.0f, 1380.0f, 0.15f, Wave::sine, 0.2f, 0.0f);
  s.tone(0.7f, 1.05f, 1380.0f, 940.0f, 0.15f, Wave::sine, 0.0f, 0.9f);
  return s.finish("howl", 0.7f);
}

AudioClipRef make_grunt() {
  Synth s(0.45f, 65);
  s.tone(0.0f, 0.4f, 110.0f, 80.0f, 0.7f, Wave::square, 0.02f, 0.15f);
  s.noise(0.0f, 0.4f, 0.5f, 0.1f, 0.02f, 0.12f);
  return s.finish("grunt", 0.8f);
}

AudioClipRef make_growl() {  // a chaser's attack
  Synth s(0.6f, 66);
  s.tone(0.0f, 0.55f, 180.0f, 120.0f, 0.6f, Wave::saw, 0.03f, 0.25f);
  s.noise(0.0f, 0.55f, 0.6f, 0.18f, 0.03f, 0.2f);
  return s.finish("growl", 0.85f);
}

// Steps ----------------------------------------------------------------------------------
// A crunch of crusted snow, a footfall on leaves and twigs, a soft push into sand: each a
// few variants, so a walk never ticks like a clock.
AudioClipRef make_step(const char* name, std::uint32_t seed, float bright, float length,
                       float crunch) {
  Synth s(length + 0.02f, seed);
  s.tone(0.0f, 0.06f, 70.0f, 45.0f, 0.5f, Wave::sine, 0.002f, 0.02f);  // the heel
  s.noise(0.0f, length, 0.6f, bright, 0.004f, length * 0.35f);
  for (int i = 0; i < 4; ++i)  // grains: crust breaking, twigs, sand
    s.noise(0.01f + length * 0.18f * static_cast<float>(i), 0.012f, crunch, 0.85f, 0.0005f, 0.003f);
  return s.finish(name, 0.6f);
}

AudioClipRef make_step_snow() { return make_step("step_snow", 101, 0.35f, 0.16f, 0.55f); }
AudioClipRef make_step_forest() { return make_step("step_forest", 102, 0.2f, 0.12f, 0.35f); }
AudioClipRef make_step_desert() { return make_step("step_desert", 103, 0.1f, 0.2f, 0.08f); }

// The player ------------------------------------------------------------------------------
AudioClipRef make_hurt() {
  Synth s(0.35f, 81);
  s.tone(0.0f, 0.3f, 240.0f, 170.0f, 0.6f, Wave::triangle, 0.01f, 0.12f);
  s.noise(0.0f, 0.25f, 0.3f, 0.2f, 0.005f, 0.08f);
  return s.finish("hurt", 0.75f);
}

AudioClipRef make_death() {
  Synth s(1.2f, 82);
  s.tone(0.0f, 1.1f, 220.0f, 90.0f, 0.6f, Wave::triangle, 0.02f, 0.5f);
  s.noise(0.0f, 1.0f, 0.25f, 0.1f, 0.05f, 0.4f);
  return s.finish("death", 0.75f);
}

// Pick-ups ------------------------------------------------------------------------------
AudioClipRef make_coin() {
  Synth s(0.35f, 91);
  s.tone(0.0f, 0.1f, midi(83), midi(83), 0.6f, Wave::square, 0.001f, 0.05f);
  s.tone(0.08f, 0.25f, midi(88), midi(88), 0.6f, Wave::square, 0.001f, 0.08f);
  return s.finish("coin", 0.5f);
}

AudioClipRef make_checkpoint() {
  Synth s(0.6f, 92);
  const int notes[] = {72, 76, 79};
  for (int i = 0; i < 3; ++i)
    s.tone(i * 0.12f, 0.3f, midi(notes[i]), midi(notes[i]), 0.5f, Wave::triangle, 0.002f, 0.12f);
  return s.finish("checkpoint", 0.55f);
}

// Composed music and soundscapes -----------------------------------------------------------
AudioClipRef stream_clip(const char* name, AudioStream stream) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sample_rate = kRate;
  clip->stream = stream;
  return clip;
}

AudioClipRef make_menu_music() {
  return stream_clip("menu_music", {AudioStream::Kind::music, {}, MusicPiece::menu, 71});
}
AudioClipRef make_gameplay_music() {
  return stream_clip("gameplay_music", {AudioStream::Kind::music, {}, MusicPiece::hunt, 72});
}
AudioClipRef make_zoom_music() {
  return stream_clip("zoom_music", {AudioStream::Kind::music, {}, MusicPiece::scope, 73});
}
AudioClipRef make_ambience_snow() {
  return stream_clip("ambience_snow", {AudioStream::Kind::ambience, AmbienceKind::snow, {}, 81});
}
AudioClipRef make_ambience_forest() {
  return stream_clip("ambience_forest", {AudioStream::Kind::ambience, AmbienceKind::forest, {}, 82});
}
AudioClipRef make_ambience_desert() {
  return stream_clip("ambience_desert", {AudioStream::Kind::ambience, AmbienceKind::desert, {}, 83});
}

struct Builtin {
  const char* name;
  AudioClipRef (*make)();
};
constexpr Builtin kBuiltins[] = {
    {"shot", make_shot},
    {"bolt_start", make_bolt_start},
    {"bolt_end", make_bolt_end},
    {"reload_start", make_reload_start},
    {"reload_end", make_reload_end},
    {"impact", make_impact},
    {"deer_call", make_deer_call},
    {"roar", make_roar},
    {"bark", make_bark},
    {"howl", make_howl},
    {"grunt", make_grunt},
    {"growl", make_growl},
    {"hurt", make_hurt},
    {"death", make_death},
    {"coin", make_coin},
    {"checkpoint", make_checkpoint},
    {"click", make_click},
    {"menu_music", make_menu_music},
    {"gameplay_music", make_gameplay_music},
    {"zoom_music", make_zoom_music},
    {"ambience_snow", make_ambience_snow},
    {"ambience_forest", make_ambience_forest},
    {"ambience_desert", make_ambience_desert},
    {"step_snow", make_step_snow},
    {"step_forest", make_step_forest},
    {"step_desert", make_step_desert},
};

}  // namespace

namespace audio {

AudioClipRef builtin(std::string_view name) {
  static std::mutex mutex;
  static std::map<std::string, AudioClipRef, std::less<>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  for (const auto& b : kBuiltins)
    if (name == b.name) return cache[b.name] = b.make();
  return nullptr;
}

const std::vector<std::string>& builtin_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& b : kBuiltins) out.emplace_back(b.name);
    return out;
  }();
  return names;
}

}  // namespace audio
}  // namespace hs
