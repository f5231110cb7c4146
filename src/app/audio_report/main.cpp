// huntscope-audio-report: what a recorded run sounds like, in numbers. Reads the raw 32-bit
// float samples SDL's disk audio driver writes (SDL_AUDIODRIVER=disk,
// SDL_DISKAUDIOFILE=run.raw) and prints the peak, the samples at or above full scale, the
// RMS and the RMS of each band; --wav writes a file to listen to.
//
//   huntscope-audio-report [--rate 48000] [--channels 2] [--skip SECONDS] [--wav out.wav] run.raw
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/audio/audio_analysis.h"

namespace analysis = hs::audio_analysis;

namespace {

constexpr std::uintmax_t kMaxBytes = 1ull << 30;  // an hour of 48 kHz stereo is 1.4 GB: ask for less

int usage() {
  std::cerr << "usage: huntscope-audio-report [--rate HZ] [--channels N] [--skip SECONDS] "
               "[--wav OUT.wav] RUN.raw\n";
  return 2;
}

bool number(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end && *end == '\0' && std::isfinite(out) && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  double rate = 48000, channels = 2, skip = 0;
  std::string input, wav;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if ((a == "--rate" || a == "--channels" || a == "--skip") && has_value) {
      double& target = a == "--rate" ? rate : (a == "--channels" ? channels : skip);
      if (!number(argv[++i], target)) return usage();
    } else if (a == "--wav" && has_value) {
      wav = argv[++i];
    } else if (!a.empty() && a[0] != '-' && input.empty()) {
      input = a;
    } else {
      return usage();
    }
  }
  if (input.empty() || rate < 8000 || rate > 192000 || channels < 1 || channels > 8) return usage();
  std::ifstream f(input, std::ios::binary | std::ios::ate);
  if (!f) {
    std::cerr << "cannot read " << input << "\n";
    return 1;
  }
  const auto bytes = static_cast<std::uintmax_t>(f.tellg());
  if (bytes > kMaxBytes) {
    std::cerr << input << " is " << bytes / (1 << 20) << " MB; at most " << kMaxBytes / (1 << 20)
              << " MB are read (record a shorter run)\n";
    return 1;
  }
  const int ch = static_cast<int>(channels), hz = static_cast<int>(rate);
  std::vector<float> samples(static_cast<size_t>(bytes / sizeof(float)));
  f.seekg(0);
  f.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
  samples.resize(samples.size() / static_cast<size_t>(ch) * static_cast<size_t>(ch));
  const auto skipped = std::min(samples.size(), static_cast<size_t>(skip * rate) * static_cast<size_t>(ch));
  samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(skipped));
  if (!wav.empty() && !analysis::write_wav(wav, samples, ch, hz)) {
    std::cerr << "cannot write " << wav << "\n";
    return 1;
  }
  const analysis::Levels l = analysis::measure(samples, ch, hz);
  auto db = [](float v) { return v > 0 ? 20.0 * std::log10(v) : -200.0; };
  std::printf("seconds       %.1f\n", static_cast<double>(samples.size()) / ch / rate);
  std::printf("peak          %.4f (%.1f dBFS)\n", static_cast<double>(l.peak), db(l.peak));
  std::printf("at full scale %d samples\n", l.at_or_above_full);
  std::printf("rms           %.4f (%.1f dBFS)\n", static_cast<double>(l.rms), db(l.rms));
  for (int b = 0; b < analysis::kBands; ++b)
    std::printf("band %-11s %.1f dBFS\n", analysis::band_name(b).c_str(),
                static_cast<double>(l.band_rms_db[static_cast<size_t>(b)]));
  return l.at_or_above_full > 0 ? 3 : 0;
}
