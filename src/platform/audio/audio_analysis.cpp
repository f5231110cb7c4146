/*
 * Turns interleaved float samples into numbers that can be compared, such as levels, band power,
 * repetition and onset time, and can write them out as a 16-bit WAV file. One radix-2 transform
 * serves both the spectrum in measure() and the correlation in max_self_similarity(). The
 * functions that take mono input can be fed from channel(), which measure() also uses to split its
 * input. No state is kept between calls, and the caller's samples are only read.
 */
#include "platform/audio/audio_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>

namespace hs::audio_analysis {
namespace {

using Complex = std::complex<double>;

// In place, radix 2; `a.size()` is a power of two.
void fft(std::vector<Complex>& a, bool inverse) {
  const size_t n = a.size();
  // Bit-reversal order, which the in-place butterflies below need: j counts upward with its carry
  // running from the top bit down. With n = 8, i = 1 gives j = 4 and i = 3 gives j = 6; the i < j
  // test swaps each pair once rather than back again.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = 2.0 * M_PI / static_cast<double>(len) * (inverse ? 1.0 : -1.0);
    const Complex w_len(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      Complex w(1.0);
      for (size_t k = 0; k < len / 2; ++k) {
        const Complex u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= w_len;
      }
    }
  }
  // Only the inverse is scaled, so a forward pass followed by an inverse one returns the original
  // values.
  if (inverse)
    for (auto& x : a) x /= static_cast<double>(n);
}

size_t power_of_two_at_least(size_t n) {
  size_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

}  // namespace

std::string band_name(int band) {
  auto hz = [](float f) {
    return f >= 1000.0f ? std::to_string(static_cast<int>(f / 1000.0f)) + "k" : std::to_string(static_cast<int>(f));
  };
  return hz(kBandEdges[static_cast<size_t>(band)]) + "-" + hz(kBandEdges[static_cast<size_t>(band) + 1]) + " Hz";
}

// `which` counts from 0; a channel count of zero or less gives an empty result.
std::vector<float> channel(const std::vector<float>& interleaved, int channels, int which) {
  std::vector<float> out;
  if (channels <= 0) return out;
  out.reserve(interleaved.size() / static_cast<size_t>(channels));
  for (size_t i = static_cast<size_t>(which); i < interleaved.size(); i += static_cast<size_t>(channels))
    out.push_back(interleaved[i]);
  return out;
}

// Peak, RMS and the full-scale count run over the samples of all channels together. Band levels
// need at least 4096 frames; shorter input leaves every band at -200 dB.
Levels measure(const std::vector<float>& interleaved, int channels, int sample_rate) {
  Levels l;
  double sum = 0;
  for (float s : interleaved) {
    l.peak = std::max(l.peak, std::fabs(s));
    if (std::fabs(s) >= 1.0f) ++l.at_or_above_full;
    sum += static_cast<double>(s) * s;
  }
  if (!interleaved.empty()) l.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(interleaved.size())));
  // Band power: the mean spectrum of Hann windows of 4096 frames, half overlapping, per
  // channel; Parseval turns the bins of each band back into an RMS.
  constexpr size_t kWindow = 4096;
  std::array<double, kBands> power{};
  int windows = 0;
  std::vector<Complex> buf(kWindow);
  double window_energy = 0;
  for (size_t i = 0; i < kWindow; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / kWindow);
    window_energy += w * w;
  }
  for (int ch = 0; ch < channels; ++ch) {
    const std::vector<float> x = channel(interleaved, channels, ch);
    for (size_t start = 0; start + kWindow <= x.size(); start += kWindow / 2) {
      for (size_t i = 0; i < kWindow; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / kWindow);
        buf[i] = Complex(x[start + i] * w, 0.0);
      }
      fft(buf, false);
      // Bin 0, the constant offset, is left out. The factor 2 stands for the mirrored upper half
      // of the spectrum, and dividing by the window's energy times its length undoes the loss from
      // the Hann taper.
      for (size_t k = 1; k < kWindow / 2; ++k) {
        const double hz = static_cast<double>(k) * sample_rate / kWindow;
        for (int b = 0; b < kBands; ++b)
          if (hz >= kBandEdges[static_cast<size_t>(b)] && hz < kBandEdges[static_cast<size_t>(b) + 1])
            power[static_cast<size_t>(b)] += 2.0 * std::norm(buf[k]) / (window_energy * kWindow);
      }
      ++windows;
    }
  }
  for (int b = 0; b < kBands; ++b) {
    const double p = windows > 0 ? power[static_cast<size_t>(b)] / windows : 0.0;
    l.band_rms_db[static_cast<size_t>(b)] = p > 1e-20 ? static_cast<float>(10.0 * std::log10(p)) : -200.0f;
  }
  return l;
}

// Compares the opening `window` seconds with equally long stretches starting `min_lag` to
// `max_lag` seconds later and returns the best normalised match, about 1 for an exact repeat.
// Gives 0 when the input is too short or nothing correlates positively.
float max_self_similarity(const std::vector<float>& mono, int sample_rate, float window,
                          float min_lag, float max_lag) {
  const auto w = static_cast<size_t>(window * static_cast<float>(sample_rate));
  const auto lag_lo = static_cast<size_t>(min_lag * static_cast<float>(sample_rate));
  const auto lag_hi = static_cast<size_t>(max_lag * static_cast<float>(sample_rate));
  if (w == 0 || mono.size() < w + lag_hi) return 0.0f;
  // Cross-correlation of the window with everything after it, by FFT.
  const size_t n = power_of_two_at_least(w + lag_hi + w);
  std::vector<Complex> a(n), b(n);
  for (size_t i = 0; i < w; ++i) a[i] = mono[i];
  for (size_t i = 0; i < w + lag_hi; ++i) b[i] = mono[i];
  fft(a, false);
  fft(b, false);
  // The zero padding keeps negative lags, which wrap to the end of the buffer, clear of the lags
  // read below. With w = 1000 and lag_hi = 3000, n is 8192 and they start at 7193.
  for (size_t i = 0; i < n; ++i) a[i] = std::conj(a[i]) * b[i];
  fft(a, true);
  std::vector<double> energy(w + lag_hi + 1, 0.0);  // prefix sums of squares
  for (size_t i = 0; i < w + lag_hi; ++i) energy[i + 1] = energy[i] + static_cast<double>(mono[i]) * mono[i];
  const double e0 = energy[w];
  float best = 0.0f;
  // Lag 0 is skipped because the window always matches itself; silent stretches are skipped to
  // avoid dividing by zero.
  for (size_t lag = std::max<size_t>(1, lag_lo); lag <= lag_hi; ++lag) {
    const double e1 = energy[lag + w] - energy[lag];
    if (e0 <= 0 || e1 <= 0) continue;
    best = std::max(best, static_cast<float>(a[lag].real() / std::sqrt(e0 * e1)));
  }
  return best;
}

// The threshold is relative to the clip's own peak: with a peak of 0.8 and a fraction of 0.1, the
// first sample reaching 0.08 in magnitude counts. Silence gives -1.
float onset(const std::vector<float>& mono, int sample_rate, float fraction) {
  float peak = 0;
  for (float s : mono) peak = std::max(peak, std::fabs(s));
  if (peak <= 0 || sample_rate <= 0) return -1.0f;
  for (size_t i = 0; i < mono.size(); ++i)
    if (std::fabs(mono[i]) >= fraction * peak) return static_cast<float>(i) / static_cast<float>(sample_rate);
  return -1.0f;
}

bool write_wav(const std::string& path, const std::vector<float>& interleaved, int channels,
               int sample_rate) {
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const auto data_bytes = static_cast<std::uint32_t>(interleaved.size() * 2);
  f.write("RIFF", 4);
  // The RIFF size excludes its own 8-byte header: 4 bytes for "WAVE", 24 for the format chunk and
  // 8 for the data header make 36.
  u32(36 + data_bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(static_cast<std::uint16_t>(channels));
  u32(static_cast<std::uint32_t>(sample_rate));
  u32(static_cast<std::uint32_t>(sample_rate * channels * 2));
  u16(static_cast<std::uint16_t>(channels * 2));
  u16(16);
  f.write("data", 4);
  u32(data_bytes);
  for (float s : interleaved) {
    // Clamping comes first, as a sample beyond full scale would not fit 16 bits.
    const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    f.write(reinterpret_cast<const char*>(&v), 2);
  }
  return static_cast<bool>(f);
}

}  // namespace hs::audio_analysis
