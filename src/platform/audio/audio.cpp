// Audio sources, the global listener controls, and the system that publishes voices.
#include "platform/audio/audio.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/run_state.h"

namespace hs {
namespace {

RunValue<float> g_listener_volume{1.0f};
RunValue<bool> g_paused{false};
std::atomic<std::uint64_t> g_next_voice{1};

// How long a voice the engine saw end stays in the snapshot: longer than any sound-card
// buffer the desktop program asks for.
constexpr double kDrainSeconds = 0.5;

MixVoice mix_voice(const AudioSource& s, std::uint64_t id, const AudioClipRef& clip, float gain,
                   bool loops) {
  MixVoice v;
  v.id = id;
  v.clip = clip;
  v.gain = s.mute ? 0.0f : clamp01(s.volume) * gain;
  v.rate = std::max(0.0f, s.pitch);
  v.loop = loops;
  return v;
}

}  // namespace

// Global controls ------------------------------------------------------------------------
namespace audio {
void set_listener_volume(float volume) {
  g_listener_volume = clamp01(volume);
}
float listener_volume() {
  return g_listener_volume;
}
void pause_all() {
  g_paused = true;
}
void resume_all() {
  g_paused = false;
}
bool is_paused() {
  return g_paused;
}
}  // namespace audio

// AudioSource -----------------------------------------------------------------------------
AudioSource::Voice AudioSource::start_voice(AudioClipRef c, float gain, bool loops) {
  Voice v;
  v.id = g_next_voice++;
  v.clip = std::move(c);
  v.gain = gain;
  v.loops = loops;
  v.started_frame = engine().time().frame_count;
  install_audio(engine()).add(*this);
  return v;
}

void AudioSource::play() {
  if (!clip) return;  // sources often have optional clips; nothing to play is not an error
  if (!is_active_and_enabled()) {
    log_warning("audio source on '" + object().name() + "' cannot play while disabled");
    return;
  }
  main_ = start_voice(clip, 1.0f, loop);
}

void AudioSource::play_one_shot(AudioClipRef one_shot, float volume_scale) {
  if (!one_shot) return;
  if (!is_active_and_enabled()) {
    log_warning("audio source on '" + object().name() + "' cannot play while disabled");
    return;
  }
  shots_.push_back(start_voice(std::move(one_shot), std::max(0.0f, volume_scale), false));
}

void AudioSource::stop() {
  main_ = {};
  shots_.clear();
}

void AudioSource::on_enable() {
  // The first start plays: scene code sets the clip after adding the component.
  if (started() && play_on_enable) play();
}

void AudioSource::on_start() {
  if (play_on_enable && !is_playing()) play();
}

void AudioSource::on_disable() {
  stop();
}

// Advances the voices by `dt` real seconds and returns those that reached their end.
std::vector<AudioSource::Voice> AudioSource::finish_voices(float dt, std::uint64_t frame,
                                                           bool paused) {
  std::vector<Voice> ended;
  const float rate = std::max(0.0f, pitch);
  auto advance = [&](Voice& v, bool loops) {
    if (paused || v.started_frame == frame) return false;
    const double len = v.clip ? v.clip->length() : 0.0;
    v.position += static_cast<double>(dt) * rate;
    if (v.position < len) return false;
    if (loops && len > 0) {
      v.position = std::fmod(v.position, len);
      return false;
    }
    ended.push_back(v);
    return true;
  };
  if (main_.id) {
    main_.loops = loop;  // switching loop off lets the clip run out
    if (advance(main_, main_.loops)) main_ = {};
  }
  std::erase_if(shots_, [&](Voice& v) { return advance(v, false); });
  return ended;
}

// AudioSystem ----------------------------------------------------------------------------
AudioSystem::AudioSystem() : mixer_(std::make_shared<AudioMixer>()) {}

// A sound card callback may still hold the mixer: leave it silent.
AudioSystem::~AudioSystem() {
  mixer_->publish(std::make_shared<MixSnapshot>());
}

void AudioSystem::add(AudioSource& source) {
  for (auto& r : sources_)
    if (r.handle() == source.handle()) return;
  sources_.push_back(Ref<AudioSource>(source));
}

void AudioSystem::on_render(Engine& engine) {
  const Time& time = engine.time();
  const bool paused = audio::is_paused();
  auto snapshot = std::make_shared<MixSnapshot>();
  for (auto& ref : sources_) {
    AudioSource* s = ref.get();
    if (!s) continue;
    for (auto& v : s->finish_voices(time.unscaled_delta, time.frame_count, paused))
      draining_.push_back(
          {mix_voice(*s, v.id, v.clip, v.gain, false), time.real_time + kDrainSeconds});
    if (s->main_.id)
      snapshot->voices.push_back(mix_voice(*s, s->main_.id, s->main_.clip, 1.0f, s->main_.loops));
    for (auto& v : s->shots_)
      snapshot->voices.push_back(mix_voice(*s, v.id, v.clip, v.gain, false));
  }
  std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r || !r->is_playing(); });
  std::erase_if(draining_, [&](const Draining& d) { return d.until <= time.real_time; });
  for (auto& d : draining_) snapshot->voices.push_back(d.voice);
  snapshot->listener_volume = audio::listener_volume();
  snapshot->paused = paused;
  mixer_->publish(std::move(snapshot));
}

AudioSystem& install_audio(Engine& engine) {
  if (auto* s = engine.system<AudioSystem>()) return *s;
  return engine.add_system(std::make_unique<AudioSystem>());
}

}  // namespace hs
