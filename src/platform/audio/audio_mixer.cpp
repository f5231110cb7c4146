// The mixer: renders the latest published voices on the audio thread, bus by bus, into a
// limited master.
//
// Everything the audio thread touches is allocated up front (cursors, stream generators,
// bus and master buffers), so a buffer never waits on the heap; the one lock is the
// hand-over of the latest snapshot, held for a pointer copy.
#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"

namespace hs {
namespace {

// Equal power: the sum of the squares of both ears stays the same across the field.
void pan_gains(float pan, float& left, float& right) {
  const float a = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * (kPi / 4.0f);
  left = std::cos(a) * 1.41421356f;
  right = std::sin(a) * 1.41421356f;
}

// How far down each bus goes while the world is slowed (in dB at the slowest).
constexpr float kBulletTimeDuckDb[kAudioBusCount] = {-9.0f, -6.0f, 0.0f, 0.0f};

}  // namespace

AudioMixer::AudioMixer() {
  cursors_.reserve(kMaxVoices);
  // The instruments' tables are built here, on the engine thread, not in the first buffer.
  streams_[0].music.reset(MusicPiece::hunt, 1);
}

void AudioMixer::publish(std::shared_ptr<const MixSnapshot> snapshot) {
  std::lock_guard<std::mutex> lock(mutex_);
  latest_ = std::move(snapshot);
}

void AudioMixer::drop(Cursor& c) {
  if (c.stream >= 0) streams_[static_cast<size_t>(c.stream)].used = false;
  c.stream = -1;
}

void AudioMixer::sync(const MixSnapshot& snapshot) {
  for (auto& c : cursors_) c.seen = false;
  for (const MixVoice& v : snapshot.voices) {
    auto it = std::find_if(cursors_.begin(), cursors_.end(),
                           [&](const Cursor& c) { return c.voice.id == v.id; });
    if (it == cursors_.end()) {
      if (cursors_.size() >= static_cast<size_t>(kMaxVoices)) continue;  // waits for room
      Cursor c;
      c.voice = v;
      // No fade in: the attack of a shot is the point of it.
      pan_gains(v.pan, c.applied_left, c.applied_right);
      c.applied_left *= v.gain;
      c.applied_right *= v.gain;
      const AudioClip* clip = v.clip.get();
      if (clip && clip->stream) {
        for (size_t s = 0; s < streams_.size(); ++s) {
          if (streams_[s].used) continue;
          streams_[s].used = true;
          c.stream = static_cast<int>(s);
          // Each start of a piece is its own performance: the bed that comes back when the
          // scope goes down does not open the same way every time.
          const AudioStream& st = *clip->stream;
          const auto seed = st.seed + static_cast<std::uint32_t>(v.id) * 7919u;
          if (st.kind == AudioStream::Kind::ambience)
            streams_[s].ambience.reset(st.ambience, seed);
          else
            streams_[s].music.reset(st.music, seed);
          break;
        }
        if (c.stream < 0) continue;  // every slot busy: it waits, like a voice
        c.applied_left = c.applied_right = 0.0f;  // composed pieces come in softly
      } else if (clip && clip->sample_rate > 0) {
        c.frame = -static_cast<double>(v.delay) * clip->sample_rate;
      }
      cursors_.push_back(std::move(c));
      it = cursors_.end() - 1;
    } else {
      it->voice.gain = v.gain;
      it->voice.rate = v.rate;
      it->voice.loop = v.loop;
      it->voice.pan = v.pan;
      it->voice.air_cutoff = v.air_cutoff;
    }
    it->seen = true;
    it->leaving = false;
  }
  for (auto& c : cursors_)
    if (!c.seen) c.leaving = true;  // stopped: fade out over this buffer rather than click
}

void AudioMixer::render_stream(Cursor& c, float* bus, int frames, float from, float to,
                               int sample_rate, const MixSnapshot& s) {
  StreamSlot& slot = streams_[static_cast<size_t>(c.stream)];
  std::fill(scratch_.begin(), scratch_.begin() + frames * 2, 0.0f);
  const auto rate = static_cast<float>(sample_rate);
  if (c.voice.clip->stream->kind == AudioStream::Kind::ambience)
    slot.ambience.render(scratch_.data(), frames, rate,
                         {c.voice.world ? applied_world_ : 1.0f, s.startles});
  else
    slot.music.render(scratch_.data(), frames, rate, {s.tension});
  float gl = 0, gr = 0;
  pan_gains(c.voice.pan, gl, gr);
  const float goal = c.leaving ? 0.0f : c.voice.gain;
  // Composed pieces fade in and out over half a second, not one buffer: they have no attack.
  const float share = std::min(1.0f, static_cast<float>(frames) / (0.5f * rate));
  const float left_to = c.applied_left + (goal * gl - c.applied_left) * share;
  const float right_to = c.applied_right + (goal * gr - c.applied_right) * share;
  for (int i = 0; i < frames; ++i) {
    const float u = static_cast<float>(i + 1) / static_cast<float>(frames);
    bus[2 * i] += scratch_[static_cast<size_t>(2 * i)] * lerp(c.applied_left, left_to, u);
    bus[2 * i + 1] += scratch_[static_cast<size_t>(2 * i + 1)] * lerp(c.applied_right, right_to, u);
  }
  c.applied_left = left_to;
  c.applied_right = right_to;
  if (c.leaving && left_to < 1e-4f && right_to < 1e-4f) c.ended = true;
  (void)from;
  (void)to;
}

void AudioMixer::render(Cursor& c, float* bus, int frames, float from, float to,
                        int sample_rate, const MixSnapshot& s) {
  if (c.stream >= 0) {
    render_stream(c, bus, frames, from, to, sample_rate, s);
    return;
  }
  const AudioClip* clip = c.voice.clip.get();
  const int clip_frames = clip ? clip->frames() : 0;
  if (c.ended || clip_frames == 0 || clip->sample_rate <= 0) {
    c.ended = true;
    return;
  }
  // Gains move from where the last buffer left them to this snapshot's, across the call.
  float gl = 0, gr = 0;
  pan_gains(c.voice.pan, gl, gr);
  const float goal = c.leaving ? 0.0f : c.voice.gain;
  const float left_from = c.applied_left + (goal * gl - c.applied_left) * from;
  const float right_from = c.applied_right + (goal * gr - c.applied_right) * from;
  const float left_to = c.applied_left + (goal * gl - c.applied_left) * to;
  const float right_to = c.applied_right + (goal * gr - c.applied_right) * to;
  const float world = c.voice.world ? applied_world_ : 1.0f;
  const double step = static_cast<double>(c.voice.rate * world) * clip->sample_rate / sample_rate;
  const float air = c.voice.air_cutoff > 0
                        ? dsp::OnePole::coefficient(c.voice.air_cutoff * world,
                                                    static_cast<float>(sample_rate))
                        : 1.0f;
  const int cc = clip->channels;
  const float* data = clip->samples.data();
  for (int i = 0; i < frames; ++i) {
    if (c.frame < 0) {  // still on its way through the air
      c.frame += static_cast<double>(world) * clip->sample_rate / sample_rate;
      continue;
    }
    if (c.frame >= clip_frames) {
      if (!c.voice.loop) {
        c.ended = true;
        break;
      }
      c.frame = std::fmod(c.frame, static_cast<double>(clip_frames));
    }
    const int a = static_cast<int>(c.frame);
    const int b = a + 1 < clip_frames ? a + 1 : (c.voice.loop ? 0 : a);
    const float f = static_cast<float>(c.frame - a);
    float left, right;
    if (cc == 1) {
      left = right = lerp(data[a], data[b], f);
    } else {
      left = lerp(data[a * cc], data[b * cc], f);
      right = lerp(data[a * cc + 1], data[b * cc + 1], f);
    }
    if (air < 1.0f) {
      left = c.air_left += air * (left - c.air_left);
      right = c.air_right += air * (right - c.air_right);
    }
    const float u = static_cast<float>(i + 1) / static_cast<float>(frames);
    bus[2 * i] += left * lerp(left_from, left_to, u);
    bus[2 * i + 1] += right * lerp(right_from, right_to, u);
    c.frame += step;
  }
  if (to >= 1.0f) {
    c.applied_left = goal * gl;
    c.applied_right = goal * gr;
  }
}

void AudioMixer::mix_chunk(float* out, int frames, int channels, int sample_rate, float from,
                           float to, const MixSnapshot& s) {
  for (auto& b : buses_) std::fill(b.begin(), b.begin() + frames * 2, 0.0f);
  for (auto& c : cursors_) {
    const auto bus = static_cast<size_t>(c.voice.bus);
    // A bus an ad holds keeps its voices where they stand once it is silent.
    if (s.covered && c.voice.bus != AudioBus::ui && applied_bus_[bus] < 1e-4f && !c.leaving) continue;
    render(c, buses_[bus].data(), frames, from, to, sample_rate, s);
  }
  // Bus gains: the settings' volume, held to silence under an ad, ducked in bullet time.
  const float slow = std::clamp((1.0f - applied_world_) / 0.5f, 0.0f, 1.0f);
  std::array<float, kAudioBusCount> bus_to{};
  for (int b = 0; b < kAudioBusCount; ++b) {
    float g = clamp01(s.bus_volume[static_cast<size_t>(b)]);
    if (s.covered && static_cast<AudioBus>(b) != AudioBus::ui) g = 0.0f;
    g *= dsp::db_to_gain(kBulletTimeDuckDb[b] * slow);
    // Bus changes glide, at most the whole range in a tenth of a second, and arrive.
    const float most = static_cast<float>(frames) / (0.1f * static_cast<float>(sample_rate));
    const float now = applied_bus_[static_cast<size_t>(b)];
    bus_to[static_cast<size_t>(b)] = now + std::clamp(g - now, -most, most);
  }
  const float master_from = applied_master_ + (clamp01(s.listener_volume) - applied_master_) * from;
  const float master_to = applied_master_ + (clamp01(s.listener_volume) - applied_master_) * to;
  for (int i = 0; i < frames; ++i) {
    const float u = static_cast<float>(i + 1) / static_cast<float>(frames);
    float l = 0, r = 0;
    for (int b = 0; b < kAudioBusCount; ++b) {
      const float g = lerp(applied_bus_[static_cast<size_t>(b)], bus_to[static_cast<size_t>(b)], u);
      l += buses_[static_cast<size_t>(b)][static_cast<size_t>(2 * i)] * g;
      r += buses_[static_cast<size_t>(b)][static_cast<size_t>(2 * i + 1)] * g;
    }
    const float m = lerp(master_from, master_to, u);
    float* frame = master_.data() + static_cast<size_t>(i) * channels;
    if (channels == 1) {
      frame[0] = 0.5f * (l + r) * m;
    } else {
      frame[0] = l * m;
      frame[1] = r * m;
      for (int ch = 2; ch < channels; ++ch) frame[ch] = 0.0f;
    }
  }
  applied_bus_ = bus_to;
  limiter_.process(master_.data(), frames);
  std::copy(master_.begin(), master_.begin() + frames * channels, out);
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
  if (sample_rate <= 0 || paused || !snapshot || channels > Limiter::kMaxChannels) {
    // Paused voices keep their place; voices stopped meanwhile simply go.
    for (auto& c : cursors_)
      if (c.leaving) drop(c);
    std::erase_if(cursors_, [](const Cursor& c) { return c.leaving; });
    return;
  }
  if (limiter_.sample_rate() != sample_rate || limiter_.channels() != channels)
    limiter_.reset(sample_rate, channels);
  // The world's speed glides too: bullet time comes in and leaves over about a buffer.
  const float world_from = applied_world_;
  for (int done = 0; done < frames; done += kChunk) {
    const int n = std::min(kChunk, frames - done);
    const float from = static_cast<float>(done) / static_cast<float>(frames);
    const float to = static_cast<float>(done + n) / static_cast<float>(frames);
    applied_world_ = lerp(world_from, snapshot->world_rate, to);
    mix_chunk(out + static_cast<size_t>(done) * channels, n, channels, sample_rate, from, to, *snapshot);
  }
  applied_master_ = clamp01(snapshot->listener_volume);
  // Voices gone from the snapshot leave once faded; a composed piece fades over its own
  // half second. Voices that ended but are still published stay, so they do not start again.
  for (auto& c : cursors_)
    if (c.leaving && (c.stream < 0 || c.ended)) drop(c);
  std::erase_if(cursors_, [](const Cursor& c) { return c.leaving && c.stream < 0; });
}

}  // namespace hs
