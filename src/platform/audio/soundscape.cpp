// The soundscapes: one wind for every ground, with what lives there on top of it.
#include "platform/audio/soundscape.h"

#include <algorithm>
#include <cmath>

namespace hs {
namespace {

// How each ground's wind is made: the band it blows in and how hard it gusts.
struct WindShape {
  float centre_hz;   // middle of the band at an average gust
  float q;           // how narrow the band is
  float level;       // loudness at full gust
  float gust_period; // seconds between gust goals, on average
  float calm;        // the share of the level left between gusts
};

WindShape wind_shape(AmbienceKind kind) {
  switch (kind) {
    case AmbienceKind::snow:  // cold, heavy gusts low down, little between them
      return {280.0f, 1.1f, 0.30f, 4.0f, 0.25f};
    case AmbienceKind::forest:  // a soft stir under the trees
      return {170.0f, 0.7f, 0.12f, 6.0f, 0.35f};
    case AmbienceKind::desert:  // dry and bright, always blowing
      return {1100.0f, 0.6f, 0.09f, 3.0f, 0.5f};
  }
  return {};
}

}  // namespace

void AmbienceGenerator::reset(AmbienceKind kind, std::uint32_t seed) {
  *this = AmbienceGenerator{};
  kind_ = kind;
  noise_ = dsp::Noise(seed * 2654435761u + static_cast<std::uint32_t>(kind) + 1);
  for (auto& bug : insects_) {
    bug.carrier = noise_.range(3800.0f, 6200.0f);
    bug.pulse = noise_.range(28.0f, 85.0f);
    bug.pan = noise_.range(0.15f, 0.85f);
    bug.on_for = -noise_.range(0.5f, 6.0f);
  }
  next_call_ = noise_.range(0.5f, 3.0f);
}

void AmbienceGenerator::wind(float& l, float& r, float dt, float sr, float rate) {
  const WindShape w = wind_shape(kind_);
  const float weather = 0.35f + 0.65f * weather_.tick(noise_, dt, 24.0f);
  const float gust =
      weather * (0.65f * gust_.tick(noise_, dt, w.gust_period) + 0.35f * gust_fast_.tick(noise_, dt, 1.1f));
  const float strength = w.calm + (1.0f - w.calm) * gust * gust;
  const float cutoff = w.centre_hz * (0.55f + 0.9f * gust) * rate;
  wind_l_.run(noise_.white(), cutoff, w.q, sr);
  wind_r_.run(noise_.white(), cutoff * 1.07f, w.q, sr);
  l += w.level * strength * wind_l_.band;
  r += w.level * strength * wind_r_.band;
  if (kind_ == AmbienceKind::snow) {
    // A thin whistle over ridges and crusted snow, only in the strong gusts.
    const float pitch = (520.0f + 700.0f * whistle_.tick(noise_, dt, 7.0f)) * (0.8f + 0.4f * gust);
    whistle_l_.run(noise_.white(), pitch * rate, 14.0f, sr);
    whistle_r_.run(noise_.white(), pitch * 1.02f * rate, 14.0f, sr);
    const float k = 0.09f * gust * gust * gust;
    l += k * whistle_l_.band;
    r += k * whistle_r_.band;
  } else if (kind_ == AmbienceKind::desert) {
    // Sand blown along the ground: a high hiss that follows the gusts.
    hiss_l_.run(noise_.white(), 6200.0f * rate, 0.8f, sr);
    hiss_r_.run(noise_.white(), 6000.0f * rate, 0.8f, sr);
    // Grains of sand, not a radio's hiss: the very highs roll off.
    const float a = dsp::OnePole::coefficient(7000.0f * rate, sr);
    const float k = 0.05f * (0.3f + gust);
    l += k * sand_l_.low(hiss_l_.band, a);
    r += k * sand_r_.low(hiss_r_.band, a);
  }
}

void AmbienceGenerator::leaves(float& l, float& r, float dt, float sr, float rate) {
  // Leaves answer the wind: a bright rustle whose grain flutters many times a second.
  const float gust = gust_.value * (0.35f + 0.65f * weather_.value);
  const float flutter = std::fabs(flutter_.low(noise_.white(), dsp::OnePole::coefficient(14.0f * rate, sr)));
  leaf_l_.run(noise_.white(), 3400.0f * rate, 0.7f, sr);
  leaf_r_.run(noise_.white(), 3100.0f * rate, 0.7f, sr);
  const float k = (0.1f + 0.9f * gust) * std::min(1.0f, flutter * 40.0f) * 0.14f;
  const float a = dsp::OnePole::coefficient(8000.0f * rate, sr);
  l += k * rustle_l_.low(leaf_l_.band, a);
  r += k * rustle_r_.low(leaf_r_.band, a);
  (void)dt;
}

void AmbienceGenerator::start_call(Chirp& c) {
  c.on = true;
  c.syllables_left = 2 + noise_.below(5);
  c.pan = noise_.range(0.1f, 0.9f);
  c.amp = noise_.range(0.025f, 0.075f);
  const float base = noise_.range(2400.0f, 4800.0f);
  const float sweep = noise_.range(-0.35f, 0.35f);
  c.f0 = base;
  c.f1 = base * (1.0f + sweep);
  c.length = noise_.range(0.04f, 0.14f);
  c.vibrato = noise_.unit() < 0.4f ? noise_.range(18.0f, 40.0f) : 0.0f;
  c.t = 0;
  c.gap = 0;
}

void AmbienceGenerator::birds(float& l, float& r, float dt, float sr, float rate) {
  if (quiet_for_ > 0) {
    quiet_for_ -= dt;
  } else {
    birds_ = std::min(1.0f, birds_ + dt / 15.0f);  // they come back one by one
  }
  next_call_ -= dt * birds_;
  if (next_call_ <= 0) {
    next_call_ = noise_.range(0.7f, 4.5f);
    for (auto& c : chirps_)
      if (!c.on) {
        start_call(c);
        break;
      }
  }
  for (auto& c : chirps_) {
    if (!c.on) continue;
    if (c.gap > 0) {
      c.gap -= dt;
      continue;
    }
    c.t += dt;
    if (c.t >= c.length) {
      if (--c.syllables_left <= 0) {
        c.on = false;
        continue;
      }
      // The next syllable of the phrase: near the last one, a little higher or lower.
      c.t = 0;
      c.gap = noise_.range(0.03f, 0.12f);
      const float shift = noise_.range(0.9f, 1.12f);
      c.f0 *= shift;
      c.f1 *= shift;
      c.length = std::clamp(c.length * noise_.range(0.8f, 1.25f), 0.03f, 0.18f);
      continue;
    }
    const float u = c.t / c.length;
    float f = c.f0 + (c.f1 - c.f0) * u;
    if (c.vibrato > 0) f *= 1.0f + 0.04f * std::sin(dsp::kTau * c.vibrato * c.t);
    c.phase += dsp::kTau * f * rate / sr;
    if (c.phase > dsp::kTau) c.phase -= dsp::kTau;
    const float env = std::sin(3.14159265f * u);
    const float s = c.amp * (0.4f + 0.6f * birds_) * env * env * std::sin(c.phase);
    l += s * (1.0f - c.pan);
    r += s * c.pan;
  }
}

void AmbienceGenerator::insects(float& l, float& r, float dt, float sr, float rate) {
  // Cicadas: a high carrier pulsed many times a second, singing in long swells with rests.
  for (auto& bug : insects_) {
    if (bug.on_for > 0) {  // singing: when the song ends, a rest of 2 to 9 seconds
      bug.on_for -= dt;
      if (bug.on_for <= 0) bug.on_for = -noise_.range(2.0f, 9.0f);
    } else {  // resting: when the rest ends, a song of 4 to 14 seconds
      bug.on_for += dt;
      if (bug.on_for >= 0) bug.on_for = noise_.range(4.0f, 14.0f);
    }
    const float goal = bug.on_for > 0 ? 1.0f : 0.0f;
    bug.level += (goal - bug.level) * (dt / 0.8f);
    if (bug.level < 1e-4f) continue;
    bug.phase += dsp::kTau * bug.carrier * rate / sr;
    bug.pulse_phase += dsp::kTau * bug.pulse * rate / sr;
    if (bug.phase > dsp::kTau) bug.phase -= dsp::kTau;
    if (bug.pulse_phase > dsp::kTau) bug.pulse_phase -= dsp::kTau;
    const float p = 0.5f + 0.5f * std::sin(bug.pulse_phase);
    const float swell = 0.5f + 0.5f * bug.swell.tick(noise_, dt, 3.0f);
    const float s = 0.022f * bug.level * swell * p * p * p * std::sin(bug.phase);
    l += s * (1.0f - bug.pan);
    r += s * bug.pan;
  }
}

void AmbienceGenerator::render(float* out, int frames, float sample_rate, const AmbienceInput& in) {
  if (sample_rate <= 0 || frames <= 0) return;
  if (first_block_) {
    startles_seen_ = in.startles;  // shots before the ground was heard startle nothing
    first_block_ = false;
  }
  if (in.startles != startles_seen_) {
    startles_seen_ = in.startles;
    if (kind_ == AmbienceKind::forest) {
      quiet_for_ = noise_.range(25.0f, 40.0f);
      birds_ = 0.0f;
      for (auto& c : chirps_) c.on = false;
    }
  }
  const float rate = std::clamp(in.rate, 0.05f, 4.0f);
  const float dt = rate / sample_rate;
  for (int i = 0; i < frames; ++i) {
    float l = 0, r = 0;
    wind(l, r, dt, sample_rate, rate);
    if (kind_ == AmbienceKind::forest) {
      leaves(l, r, dt, sample_rate, rate);
      birds(l, r, dt, sample_rate, rate);
    } else if (kind_ == AmbienceKind::desert) {
      insects(l, r, dt, sample_rate, rate);
    }
    out[2 * i] += l;
    out[2 * i + 1] += r;
  }
}

}  // namespace hs
