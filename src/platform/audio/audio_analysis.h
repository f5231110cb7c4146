#pragma once
// Measures of rendered sound, for the tests, the benchmarks and the report of a recorded
// run: peaks, loudness per frequency band, and how much a stretch resembles itself later.
#include <array>
#include <string>
#include <vector>

namespace hs::audio_analysis {

// The bands the reports speak of: octaves from the lowest rumble to the air.
inline constexpr std::array<float, 9> kBandEdges{20.0f,   125.0f,  250.0f,  500.0f, 1000.0f,
                                                 2000.0f, 4000.0f, 8000.0f, 16000.0f};
inline constexpr int kBands = 8;
std::string band_name(int band);  // "20-250 Hz" ...

struct Levels {
  float peak = 0.0f;        // largest |sample|
  int at_or_above_full = 0; // samples at or beyond full scale
  float rms = 0.0f;
  std::array<float, kBands> band_rms_db{};  // dBFS of each band (-200 for silence)
};

// Of interleaved samples (`channels` per frame), all channels together.
Levels measure(const std::vector<float>& interleaved, int channels, int sample_rate);

// One channel of interleaved samples.
std::vector<float> channel(const std::vector<float>& interleaved, int channels, int which);

// The highest normalised correlation between the first `window` seconds and the same length
// starting `lag` seconds later, over every lag from `min_lag` to `max_lag`: 1 for a loop
// of one of those lengths, low for sound that does not come round again.
float max_self_similarity(const std::vector<float>& mono, int sample_rate, float window,
                          float min_lag, float max_lag);

// Seconds from the start to the first sample whose size reaches `fraction` of the peak.
float onset(const std::vector<float>& mono, int sample_rate, float fraction = 0.1f);

// 16-bit PCM WAV, for listening to what a test renders. False when it cannot be written.
bool write_wav(const std::string& path, const std::vector<float>& interleaved, int channels,
               int sample_rate);

}  // namespace hs::audio_analysis
