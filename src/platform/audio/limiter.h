#pragma once
// The master limiter: whatever the voices add up to, no sample leaves above the ceiling.
//
// It looks ahead a couple of milliseconds: the gain for a sample is the lowest any sample
// of the window before it needs, smoothed by a box of the same length, so the gain is
// already down when a peak arrives (no overshoot, no clicks) and comes back up slowly.
#include <array>

namespace hs {

class Limiter {
 public:
  static constexpr int kMaxChannels = 8;
  static constexpr int kMaxLookahead = 512;
  static constexpr float kCeiling = 0.891f;  // -1 dB below full scale

  void reset(int sample_rate, int channels);
  // Limits `frames` interleaved frames in place (they come out `lookahead()` frames late).
  void process(float* io, int frames);
  float gain() const { return released_; }
  int lookahead() const { return lookahead_; }
  int sample_rate() const { return rate_; }
  int channels() const { return channels_; }

 private:
  int rate_ = 0, channels_ = 0, lookahead_ = 1;
  float release_share_ = 0.0f;
  std::array<float, kMaxLookahead * kMaxChannels> delay_{};
  std::array<float, kMaxLookahead> wanted_{};  // gain each sample in the window needs
  std::array<float, kMaxLookahead> held_{};    // the window minimum, for the box smoothing
  double held_sum_ = 0;
  int at_ = 0;
  float released_ = 1.0f;
};

}  // namespace hs
