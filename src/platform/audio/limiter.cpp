#include "platform/audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace hs {

void Limiter::reset(int sample_rate, int channels) {
  *this = Limiter{};
  rate_ = sample_rate;
  channels_ = std::clamp(channels, 1, kMaxChannels);
  lookahead_ = std::clamp(sample_rate / 500, 1, kMaxLookahead);  // 2 ms
  wanted_.fill(1.0f);
  held_.fill(1.0f);
  held_sum_ = lookahead_;
  // Back up to full gain over about a fifth of a second.
  release_share_ = 1.0f - std::exp(-1.0f / (0.2f * static_cast<float>(std::max(1, sample_rate))));
}

void Limiter::process(float* io, int frames) {
  const int n = lookahead_;
  for (int i = 0; i < frames; ++i) {
    float* frame = io + static_cast<size_t>(i) * channels_;
    float peak = 0.0f;
    for (int c = 0; c < channels_; ++c) {
      float s = frame[c];
      if (!std::isfinite(s)) s = 0.0f;  // a broken voice must not reach the speakers
      frame[c] = s;
      peak = std::max(peak, std::fabs(s));
    }
    wanted_[static_cast<size_t>(at_)] = peak > kCeiling ? kCeiling / peak : 1.0f;
    // The lowest gain the window (this sample and the `n - 1` before it) needs...
    float low = 1.0f;
    for (int k = 0; k < n; ++k) low = std::min(low, wanted_[static_cast<size_t>(k)]);
    // ...smoothed over the window: every held value in it covers the sample leaving now.
    held_sum_ += low - held_[static_cast<size_t>(at_)];
    held_[static_cast<size_t>(at_)] = low;
    const float smoothed = std::min(1.0f, static_cast<float>(held_sum_ / n));
    released_ = std::min(smoothed, released_ + release_share_ * (1.0f - released_));
    // In goes this frame; out goes the one from `n - 1` frames ago, the only one every held
    // value of the box has seen.
    float* in = delay_.data() + static_cast<size_t>(at_) * channels_;
    std::copy(frame, frame + channels_, in);
    const int out_at = at_ + 1 == n ? 0 : at_ + 1;
    const float* out = delay_.data() + static_cast<size_t>(out_at) * channels_;
    for (int c = 0; c < channels_; ++c)
      frame[c] = std::clamp(out[c] * released_, -kCeiling, kCeiling);
    at_ = at_ + 1 == n ? 0 : at_ + 1;
  }
}

}  // namespace hs
