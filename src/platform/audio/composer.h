#pragma once
// The game's music, composed while it plays: chords, bass lines and melodies are drawn
// phrase by phrase from small tables of progressions and motifs with the generator's own
// seeded noise, so a piece has a recognisable voice but no stretch comes round again.
//
// "hunt" is the calm bed under a hunt; its tension (0..1) brings in a pulse, a low ostinato
// and darker chords, for an animal that has turned on the hunter. "scope" is the thinner
// bed under a raised scope; "menu" the warmer piece of the menus.
//
// A generator is a plain value with no heap, like the soundscapes.
#include <array>
#include <cstdint>

#include "platform/audio/audio_dsp.h"

namespace hs {

enum class MusicPiece : std::uint8_t { menu, hunt, scope };

struct MusicInput {
  float tension = 0.0f;  // 0 calm .. 1 an animal is charging
};

class MusicGenerator {
 public:
  void reset(MusicPiece piece, std::uint32_t seed);
  // Adds `frames` stereo frames to `out` (interleaved left, right).
  void render(float* out, int frames, float sample_rate, const MusicInput& in);
  // Phrases begun so far (the first is 1), for tests and the debug overlay.
  int phrases() const { return phrase_; }
  float tension() const { return tension_.value; }

 private:
  enum class Timbre : std::uint8_t { pad, pluck, bass, bell, drum, string };
  struct Note {
    bool on = false;
    Timbre timbre = Timbre::pad;
    float freq = 0, amp = 0, pan = 0.5f;
    float t = 0, length = 0, attack = 0, release = 0;
    float phase_a = 0, phase_b = 0, detune = 1.0f;
    float drift = 0, drift_rate = 0.3f;  // a slow, slight wavering of the pitch, as players do
  };
  void next_phrase();
  void on_step();  // every eighth note
  void play(Timbre timbre, int midi, float amp, float length, float pan, float attack,
            float release);
  float midi_of(int degree, int octave) const;
  int chord_degree(int bar) const;
  float voice(Note& n, float sr);

  MusicPiece piece_ = MusicPiece::hunt;
  dsp::Noise noise_{1};
  std::array<Note, 28> notes_{};
  dsp::Smooth tension_;
  float goal_tension_ = 0;
  float step_seconds_ = 0.25f;  // an eighth note
  float until_step_ = 0;
  int step_ = -1;  // eighth notes into the phrase
  int phrase_ = 0;
  int key_ = 50;  // midi note of the key's root
  const int* mode_ = nullptr;
  std::array<int, 8> progression_{};
  std::array<int, 16> motif_{};   // two bars of eighths: scale steps, -99 a rest
  std::array<int, 16> answer_{};  // the motif's answer in the phrase's second half
  int arpeggio_ = 0;
};

}  // namespace hs
