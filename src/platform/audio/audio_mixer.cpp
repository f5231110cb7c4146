// The mixer: renders the latest published voices on the audio thread.
#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"

namespace hs {

AudioMixer::AudioMixer() {
  cursors_.reserve(64);
}  // keeps the audio thread off the heap

void AudioMixer::publish(std::shared_ptr<const MixSnapshot> snapshot) {
  std::lock_guard<std::mutex> lock(mutex_);
  latest_ = std::move(snapshot);
}

void AudioMixer::sync(const MixSnapshot& snapshot) {
  for (auto& c : cursors_) c.seen = false;
  for (const MixVoice& v : snapshot.voices) {
    auto it = std::find_if(cursors_.begin(), cursors_.end(),
                           [&](const Cursor& c) { return c.voice.id == v.id; });
    if (it == cursors_.end()) {
      Cursor c;
      c.voice = v;
      c.applied_gain = v.gain;  // no fade in: the attack of a shot is the point of it
      cursors_.push_back(std::move(c));
      it = cursors_.end() - 1;
    } else {
      it->voice.gain = v.gain;
      it->voice.rate = v.rate;
      it->voice.loop = v.loop;
    }
    it->seen = true;
    it->leaving = false;
  }
  for (auto& c : cursors_)
    if (!c.seen) c.leaving = true;  // stopped: fade out over this buffer rather than click
}

void AudioMixer::render(Cursor& c, float* out, int frames, int channels, int sample_rate,
                        float master_from, float master_to) {
  const AudioClip* clip = c.voice.clip.get();
  const int clip_frames = clip ? clip->frames() : 0;
  const float gain_to = c.leaving ? 0.0f : c.voice.gain;
  const float gain_from = c.applied_gain;
  c.applied_gain = gain_to;
  if (c.ended || clip_frames == 0 || clip->sample_rate <= 0) {
    c.ended = true;
    return;
  }
  const double step = static_cast<double>(c.voice.rate) * clip->sample_rate / sample_rate;
  const int cc = clip->channels;
  const float* data = clip->samples.data();
  for (int i = 0; i < frames; ++i) {
    if (c.frame >= clip_frames) {
      if (!c.voice.loop) {
        c.ended = true;
        return;
      }
      c.frame = std::fmod(c.frame, static_cast<double>(clip_frames));
    }
    const int a = static_cast<int>(c.frame);
    const int b = a + 1 < clip_frames ? a + 1 : (c.voice.loop ? 0 : a);
    const float f = static_cast<float>(c.frame - a);
    const float ramp = static_cast<float>(i + 1) / static_cast<float>(frames);
    const float g = lerp(gain_from, gain_to, ramp) * lerp(master_from, master_to, ramp);
    float* frame_out = out + static_cast<size_t>(i) * channels;
    if (cc == 1) {  // most clips: one interpolation feeds every output channel
      const float sample = lerp(data[a], data[b], f) * g;
      for (int ch = 0; ch < channels; ++ch) frame_out[ch] += sample;
    } else if (channels == 1) {
      frame_out[0] +=
          0.5f * g *
          (lerp(data[a * cc], data[b * cc], f) + lerp(data[a * cc + 1], data[b * cc + 1], f));
    } else {
      for (int ch = 0; ch < channels; ++ch) {
        const int sc = std::min(ch, cc - 1);
        frame_out[ch] += lerp(data[a * cc + sc], data[b * cc + sc], f) * g;
      }
    }
    c.frame += step;
  }
}

void AudioMixer::mix(float* out, int frames, int channels, int sample_rate) {
  if (!out || frames <= 0 || channels <= 0) return;
  std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
  std::shared_ptr<const MixSnapshot> snapshot;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    snapshot = latest_;
  }
  if (snapshot) {
    sync(*snapshot);
  } else {
    for (auto& c : cursors_) c.leaving = true;
  }
  const bool paused = snapshot && snapshot->paused;
  if (sample_rate <= 0 || paused) {
    // Paused voices keep their place; voices stopped meanwhile simply go.
    std::erase_if(cursors_, [](const Cursor& c) { return c.leaving; });
    return;
  }
  const float master_to = snapshot ? clamp01(snapshot->listener_volume) : 0.0f;
  for (auto& c : cursors_)
    render(c, out, frames, channels, sample_rate, applied_master_, master_to);
  applied_master_ = master_to;
  std::erase_if(cursors_, [](const Cursor& c) { return c.leaving; });
  for (size_t i = 0, n = static_cast<size_t>(frames) * channels; i < n; ++i)
    out[i] = clamp(out[i], -1.0f, 1.0f);
}

}  // namespace hs
