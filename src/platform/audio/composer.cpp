// The composer: phrases of eight bars drawn from tables, played by a few synthesised
// instruments.
#include "platform/audio/composer.h"

#include <algorithm>
#include <cmath>

namespace hs {
namespace {

constexpr int kRest = -99;
constexpr int kStepsPerBar = 8;
constexpr int kBarsPerPhrase = 8;

constexpr int kAeolian[7] = {0, 2, 3, 5, 7, 8, 10};
constexpr int kDorian[7] = {0, 2, 3, 5, 7, 9, 10};
constexpr int kPhrygian[7] = {0, 1, 3, 5, 7, 8, 10};  // the lowered second: menace

// Chord progressions, one scale degree per bar (0 = the key's own chord).
constexpr int kMenuProgressions[][8] = {
    {0, 5, 2, 6, 0, 5, 3, 4}, {0, 3, 5, 4, 0, 3, 6, 4}, {5, 3, 0, 4, 5, 3, 0, 0},
    {0, 6, 5, 6, 3, 4, 0, 0}, {0, 2, 3, 0, 5, 3, 4, 4}, {3, 4, 0, 5, 3, 4, 2, 0},
};
constexpr int kHuntProgressions[][8] = {
    {0, 0, 6, 6, 3, 3, 0, 0}, {0, 3, 0, 6, 5, 3, 6, 0}, {0, 5, 0, 3, 0, 6, 3, 0},
    {3, 0, 6, 0, 3, 5, 6, 0}, {0, 6, 5, 6, 0, 3, 4, 0},
};
// Arpeggio shapes over the three chord tones (0, 1, 2) and the octave above (3).
constexpr int kArpeggios[][8] = {
    {0, 1, 2, 3, 2, 1, 0, 1}, {0, 2, 1, 2, 3, 2, 1, 2}, {0, 1, 2, 1, 3, 1, 2, 1},
    {2, 1, 0, 1, 2, 3, 2, 1},
};

// A sine from a table: the instruments need many of them per sample.
struct SineTable {
  static constexpr int kSize = 4096;
  float v[kSize + 1];
  SineTable() {
    for (int i = 0; i <= kSize; ++i) v[i] = std::sin(dsp::kTau * static_cast<float>(i) / kSize);
  }
};
const SineTable& sine_table() {
  static const SineTable table;
  return table;
}
// `cycles` is the phase in turns; any value works.
inline float sine(float cycles) {
  const float p = (cycles - std::floor(cycles)) * SineTable::kSize;
  const int i = static_cast<int>(p);
  const float f = p - static_cast<float>(i);
  const float* v = sine_table().v;
  return v[i] + (v[i + 1] - v[i]) * f;
}

float tempo_of(MusicPiece piece) {
  switch (piece) {
    case MusicPiece::menu:
      return 84.0f;
    case MusicPiece::hunt:
      return 56.0f;
    case MusicPiece::scope:
      return 50.0f;
  }
  return 60.0f;
}

}  // namespace

void MusicGenerator::reset(MusicPiece piece, std::uint32_t seed) {
  *this = MusicGenerator{};
  sine_table();  // built here, on the thread that resets, rather than mid-buffer
  piece_ = piece;
  noise_ = dsp::Noise(seed * 2246822519u + static_cast<std::uint32_t>(piece) + 7);
  key_ = piece == MusicPiece::menu ? 57 : 50;  // A for the menus, D under the hunt
  mode_ = piece == MusicPiece::menu ? kAeolian : kDorian;
  step_seconds_ = 60.0f / tempo_of(piece) / 2.0f;
  until_step_ = 0.0f;
  step_ = -1;
}

float MusicGenerator::midi_of(int degree, int octave) const {
  const int oct = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  const int idx = degree - oct * 7;
  const int note = key_ + 12 * (octave + oct) + mode_[idx];
  return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

int MusicGenerator::chord_degree(int bar) const {
  return progression_[static_cast<size_t>(bar % kBarsPerPhrase)];
}

void MusicGenerator::next_phrase() {
  ++phrase_;
  if (piece_ == MusicPiece::menu) {
    const int* p = kMenuProgressions[noise_.below(static_cast<int>(std::size(kMenuProgressions)))];
    std::copy(p, p + 8, progression_.begin());
  } else {
    const int* p = kHuntProgressions[noise_.below(static_cast<int>(std::size(kHuntProgressions)))];
    std::copy(p, p + 8, progression_.begin());
  }
  // A new motif every other phrase; in between the old one comes back, varied.
  const float rest_chance = piece_ == MusicPiece::menu ? 0.3f : 0.45f;
  if (phrase_ % 2 == 1) {
    int s = 2 * noise_.below(3);
    for (int& m : motif_) {
      if (noise_.unit() < rest_chance) {
        m = kRest;
        continue;
      }
      constexpr int steps[] = {-2, -1, -1, 0, 1, 1, 2};
      s = std::clamp(s + steps[noise_.below(7)], -3, 7);
      m = s;
    }
  } else {
    for (int& m : motif_)
      if (m != kRest && noise_.unit() < 0.35f) m = std::clamp(m + (noise_.unit() < 0.5f ? -1 : 1), -3, 7);
  }
  // The answer leans home: its last notes fall toward the chord's root.
  answer_ = motif_;
  for (size_t i = 0; i < answer_.size(); ++i) {
    if (noise_.unit() < 0.3f) answer_[i] = answer_[i] == kRest ? 2 * noise_.below(3) : kRest;
    if (i >= 12 && answer_[i] != kRest) answer_[i] = std::max(0, answer_[i] - static_cast<int>(i - 11));
  }
  arpeggio_ = noise_.below(static_cast<int>(std::size(kArpeggios)));
}

void MusicGenerator::play(Timbre timbre, int midi_note, float amp, float length, float pan,
                          float attack, float release) {
  Note* slot = nullptr;
  for (auto& n : notes_)
    if (!n.on) {
      slot = &n;
      break;
    }
  if (!slot) {  // every voice busy: the quietest (usually the oldest in its release) gives way
    slot = &notes_[0];
    for (auto& n : notes_)
      if (n.t - n.length > slot->t - slot->length) slot = &n;
  }
  Note n;
  n.on = true;
  n.timbre = timbre;
  n.freq = 440.0f * std::pow(2.0f, static_cast<float>(midi_note - 69) / 12.0f);
  n.amp = amp;
  n.pan = std::clamp(pan, 0.0f, 1.0f);
  n.length = length;
  n.attack = std::max(0.002f, attack);
  n.release = std::max(0.01f, release);
  n.detune = 1.0f + noise_.range(0.003f, 0.008f);
  n.phase_a = noise_.unit();
  n.phase_b = noise_.unit();
  n.drift = noise_.unit();
  n.drift_rate = noise_.range(0.15f, 0.6f);
  *slot = n;
}

void MusicGenerator::on_step() {
  if (++step_ >= kStepsPerBar * kBarsPerPhrase || phrase_ == 0) {
    step_ = 0;
    next_phrase();
  }
  const int bar = step_ / kStepsPerBar;
  const int pos = step_ % kStepsPerBar;
  const float bar_s = step_seconds_ * kStepsPerBar;
  const float t = tension_.value;
  if (piece_ == MusicPiece::hunt) mode_ = t > 0.5f ? kPhrygian : kDorian;
  const int chord = chord_degree(bar);
  auto midi = [&](int degree, int octave) {
    const float hz = midi_of(degree, octave);
    return static_cast<int>(std::lround(69.0 + 12.0 * std::log2(hz / 440.0)));
  };

  if (pos == 0) {  // the bar's chord, with wide pads
    float pad = piece_ == MusicPiece::menu ? 0.040f : (piece_ == MusicPiece::scope ? 0.030f : 0.045f);
    if (piece_ == MusicPiece::hunt) pad *= 1.0f - 0.4f * t;  // danger thins the calm
    for (int k = 0; k < 3; ++k)
      play(Timbre::pad, midi(chord + 2 * k, 0), pad, bar_s * 0.92f, 0.2f + 0.3f * k,
           piece_ == MusicPiece::menu ? 0.5f : 1.4f, 1.8f);
    if (piece_ != MusicPiece::scope && (bar % 2 == 0 || piece_ == MusicPiece::menu || t > 0.3f))
      play(Timbre::bass, midi(chord, -1), 0.075f, bar_s * (piece_ == MusicPiece::menu ? 0.45f : 0.9f), 0.5f,
           0.25f, 0.8f);
    if (piece_ == MusicPiece::scope && bar % 2 == 0)
      play(Timbre::pad, midi(4, 2), 0.010f, bar_s * 1.8f, 0.65f, 2.0f, 2.0f);
  }
  if (piece_ == MusicPiece::menu) {
    if (pos == 4) play(Timbre::bass, midi(chord, -1), 0.06f, bar_s * 0.4f, 0.5f, 0.02f, 0.4f);
    const int tone = kArpeggios[arpeggio_][pos];
    play(Timbre::pluck, midi(chord + 2 * (tone % 3), tone == 3 ? 2 : 1), 0.028f, step_seconds_ * 2.5f,
         0.35f + 0.1f * static_cast<float>(tone), 0.004f, 0.35f);
  }
  // The melody: the motif, then its answer, over the chords; sparse under the hunt.
  if (piece_ != MusicPiece::scope && (piece_ != MusicPiece::menu || phrase_ > 1)) {
    const auto& line = (bar % 4) < 2 ? motif_ : answer_;
    const int m = line[static_cast<size_t>((bar % 2) * kStepsPerBar + pos)];
    const float chance = piece_ == MusicPiece::menu ? (pos % 2 == 0 ? 0.8f : 0.35f) : 0.5f * (1.0f - 0.7f * t);
    if (m != kRest && noise_.unit() < chance)
      play(piece_ == MusicPiece::menu ? Timbre::bell : Timbre::pluck, midi(chord + m, 1),
           piece_ == MusicPiece::menu ? 0.040f : 0.034f, step_seconds_ * 3.0f, 0.6f, 0.004f,
           piece_ == MusicPiece::menu ? 0.6f : 0.9f);
  }
  // The pulse: a heartbeat under the scope, a drum and a low ostinato as danger grows.
  if (piece_ == MusicPiece::scope && (pos == 0 || pos == 1))
    play(Timbre::drum, 36, pos == 0 ? 0.10f : 0.06f, 0.35f, 0.5f, 0.002f, 0.12f);
  if (piece_ == MusicPiece::hunt && t > 0.05f) {
    // A heartbeat on the drum, two to a beat, and the low strings worrying at a semitone.
    if (pos == 0 || pos == 1 || pos == 4 || pos == 5)
      play(Timbre::drum, 33, (pos % 4 == 0 ? 0.45f : 0.28f) * t, 0.4f, 0.5f, 0.002f, 0.16f);
    play(Timbre::string, key_ - 12 + (pos % 2 == 0 ? 0 : 1), 0.07f * t, step_seconds_ * 0.85f,
         0.4f, 0.02f, 0.08f);
    play(Timbre::string, key_ + (pos % 2 == 0 ? 0 : 1), 0.025f * t, step_seconds_ * 0.85f, 0.6f,
         0.02f, 0.08f);
  }
}

float MusicGenerator::voice(Note& n, float sr) {
  const float dt = 1.0f / sr;
  float env;
  switch (n.timbre) {
    case Timbre::pad:
    case Timbre::bass:
    case Timbre::string:
      env = n.t < n.attack ? n.t / n.attack : 1.0f;
      if (n.t > n.length) env *= std::exp(-(n.t - n.length) / n.release);
      if (n.t > n.length + 6.0f * n.release) n.on = false;
      break;
    default:  // struck: rises at once and dies away
      env = std::min(1.0f, n.t / n.attack) * std::exp(-n.t / n.release);
      if (n.t > n.length + 4.0f * n.release) n.on = false;
      break;
  }
  float f = n.freq;
  if (n.timbre == Timbre::drum) f *= 1.0f + 2.5f * std::exp(-n.t * 30.0f);
  if (n.timbre == Timbre::pad || n.timbre == Timbre::string || n.timbre == Timbre::bass) {
    n.drift += n.drift_rate * dt;
    f *= 1.0f + 0.003f * sine(n.drift);  // about five cents either way
  }
  n.phase_a += f * dt;
  n.phase_b += f * n.detune * dt;
  n.phase_a -= std::floor(n.phase_a);
  n.phase_b -= std::floor(n.phase_b);
  const float a = n.phase_a, b = n.phase_b;
  float s = 0;
  switch (n.timbre) {
    case Timbre::pad:
      s = 0.5f * (sine(a) + sine(b)) + 0.18f * sine(2 * a) + 0.08f * sine(3 * b);
      break;
    case Timbre::string:
      s = 0.5f * (sine(a) + sine(2 * a) / 2 + sine(3 * a) / 3 + sine(4 * b) / 4);
      break;
    case Timbre::pluck:
      s = sine(a) + 0.35f * std::exp(-n.t * 9.0f) * sine(2 * a);
      break;
    case Timbre::bell:
      s = sine(a + 0.25f * std::exp(-n.t * 3.0f) * sine(3.5f * b));
      break;
    case Timbre::bass:
      s = sine(a) + 0.25f * sine(2 * a);
      break;
    case Timbre::drum:
      s = sine(a);
      break;
  }
  n.t += dt;
  return n.amp * env * s;
}

void MusicGenerator::render(float* out, int frames, float sample_rate, const MusicInput& in) {
  if (sample_rate <= 0 || frames <= 0) return;
  goal_tension_ = std::clamp(in.tension, 0.0f, 1.0f);
  const float dt = 1.0f / sample_rate;
  // Danger comes in over two seconds and leaves over six.
  const float share = dt / (goal_tension_ > tension_.value ? 2.0f : 6.0f);
  for (int i = 0; i < frames; ++i) {
    tension_.tick(goal_tension_, share);
    until_step_ -= dt;
    if (until_step_ <= 0) {
      until_step_ += step_seconds_;
      on_step();
    }
    float l = 0, r = 0;
    for (auto& n : notes_) {
      if (!n.on) continue;
      const float s = voice(n, sample_rate);
      l += s * (1.0f - n.pan);
      r += s * n.pan;
    }
    out[2 * i] += l;
    out[2 * i + 1] += r;
  }
}

}  // namespace hs
