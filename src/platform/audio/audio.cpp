// Audio sources, the global controls, and the system that publishes what plays: where each
// voice is heard from, its bus, and the echoes of the reports.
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
RunValue<bool> g_covered{false};
RunValue<float> g_tension{0.0f};
RunValue<std::uint32_t> g_startles{0};
RunValue<float> g_music_volume{0.7f};
RunValue<float> g_ambience_volume{0.8f};
RunValue<float> g_effects_volume{1.0f};
RunValue<float> g_ui_volume{0.8f};
std::atomic<std::uint64_t> g_next_voice{1};

RunValue<float>& bus_value(AudioBus bus) {
  switch (bus) {
    case AudioBus::music:
      return g_music_volume;
    case AudioBus::ambience:
      return g_ambience_volume;
    case AudioBus::effects:
      return g_effects_volume;
    case AudioBus::ui:
      return g_ui_volume;
  }
  return g_effects_volume;
}

// How long a voice the engine saw end stays in the snapshot: longer than any sound-card
// buffer the desktop program asks for.
constexpr double kDrainSeconds = 0.5;
constexpr float kSpeedOfSound = 343.0f;  // m/s

// A source's own bus is held while an ad covers the game, except the UI's.
bool held(AudioBus bus) {
  return (g_paused.get()) || (g_covered.get() && bus != AudioBus::ui);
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
void set_bus_volume(AudioBus bus, float volume) {
  bus_value(bus) = clamp01(volume);
}
float bus_volume(AudioBus bus) {
  return bus_value(bus);
}
void set_music_tension(float tension) {
  g_tension = clamp01(tension);
}
float music_tension() {
  return g_tension;
}
void set_covered_by_ad(bool covered) {
  g_covered = covered;
}
bool covered_by_ad() {
  return g_covered;
}
std::uint32_t startles() {
  return g_startles;
}
float world_rate_for(float time_scale) {
  // A frozen world (the briefing's hold, a pause) is no bullet time: its sound runs on.
  if (!(time_scale > 0.001f) || time_scale >= 1.0f) return 1.0f;
  // Down with the time scale, gently (a fourth root), and never below an octave.
  return std::clamp(std::pow(time_scale, 0.25f), 0.5f, 1.0f);
}
}  // namespace audio

// Hearing ----------------------------------------------------------------------------------
AudioSystem::Heard AudioSystem::hear(const Ear& ear, Vec3 at, float min_distance,
                                     float max_distance) {
  Heard h;
  const Vec3 to = at - ear.position;
  const float d = to.length();
  const float near = std::max(0.1f, min_distance);
  h.gain = d > max_distance ? 0.0f : near / std::max(near, d);
  h.pan = d > 0.01f ? std::clamp(dot(to, ear.right) / d, -1.0f, 1.0f) : 0.0f;
  h.delay = d / kSpeedOfSound;
  // The air takes the highs first: about ten kilohertz left at 20 m, two at 200 m.
  h.air_cutoff = 18000.0f / (1.0f + d / 25.0f);
  return h;
}

float AudioSource::travel_delay() const {
  if (!spatial) return 0.0f;
  AudioSystem* system = engine().system<AudioSystem>();
  if (!system || !system->ear()) return 0.0f;
  return AudioSystem::hear(*system->ear(), object().transform().position(), min_distance,
                           max_distance)
      .delay;
}

// AudioSource -----------------------------------------------------------------------------
AudioSource::Voice AudioSource::start_voice(AudioClipRef c, float gain, bool loops) {
  AudioSystem& system = install_audio(engine());
  Voice v;
  v.id = g_next_voice++;
  v.clip = std::move(c);
  v.gain = gain;
  v.loops = loops;
  v.started_frame = engine().time().frame_count;
  v.delay = travel_delay();
  v.position = -v.delay;
  system.add(*this);
  system.started(*this, v.clip, gain);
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
    v.position += static_cast<double>(dt) * (v.position < 0 ? 1.0f : rate);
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

// Footsteps --------------------------------------------------------------------------------
void Footsteps::on_start() {
  last_ = object().transform().position();
  pick_ = handle().index * 2654435761u + 1;
}

void Footsteps::on_frame() {
  const Vec3 now = object().transform().position();
  const Vec3 moved = now - last_;
  last_ = now;
  // Along the ground only: a fall or a teleport to a spawn point is no walk.
  const float step = std::sqrt(moved.x * moved.x + moved.z * moved.z);
  if (step > 5.0f) return;
  walked_ += step;
  if (walked_ < stride) return;
  walked_ = std::fmod(walked_, stride);
  AudioSource* source = get_component<AudioSource>();
  AudioSystem* system = engine().system<AudioSystem>();
  const auto& set = clips[static_cast<size_t>(system ? system->ground() : AmbienceKind::forest)];
  if (!source || set.empty() || !source->is_active_and_enabled()) return;
  pick_ = pick_ * 1664525u + 1013904223u;
  source->play_one_shot(set[(pick_ >> 16) % set.size()], volume);
}

// Calls ------------------------------------------------------------------------------------
float Calls::next_gap() {
  pick_ = pick_ * 1664525u + 1013904223u;
  const float u = static_cast<float>(pick_ >> 8) / 16777216.0f;
  return min_gap + (std::max(min_gap, max_gap) - min_gap) * u;
}

void Calls::call() {
  AudioSource* source = get_component<AudioSource>();
  if (!source || clips.empty() || !source->is_active_and_enabled()) return;
  pick_ = pick_ * 1664525u + 1013904223u;
  source->play_one_shot(clips[(pick_ >> 16) % clips.size()], volume);
}

void Calls::on_start() {
  pick_ = handle().index * 2246822519u + 7;
  until_ = call_at_start ? 0.3f : next_gap();
}

void Calls::on_frame() {
  until_ -= engine().time().delta;
  if (until_ > 0) return;
  until_ = next_gap();
  call();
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

void AudioSystem::find_ear(Engine& engine) {
  ear_.reset();
  for (AudioListener* l : engine.find_components<AudioListener>()) {
    if (!l->is_active_and_enabled()) continue;
    const Transform& t = l->object().transform();
    ear_ = Ear{t.position(), t.right(), t.forward()};
    return;
  }
}

// A loud report: the birds hear it, and the slopes around throw it back, each from its
// own direction, later and duller the farther it stands.
void AudioSystem::started(const AudioSource& source, const AudioClipRef& clip, float gain) {
  if (!clip) return;
  if (clip->startles) ++g_startles;
  if (!clip->echoes || !engine_) return;
  if (!ear_) find_ear(*engine_);
  EchoTerrain* land = engine_->find_component<EchoTerrain>();
  if (!ear_ || !land || !land->distance_to_slope || land->directions <= 0) return;
  struct Slope {
    float distance;
    Vec3 direction;
  };
  std::vector<Slope> slopes;
  for (int i = 0; i < land->directions; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(land->directions);
    const Vec3 dir{std::sin(a), 0.0f, std::cos(a)};
    const float d = land->distance_to_slope(ear_->position, dir);
    if (d > 20.0f && d < land->max_distance) slopes.push_back({d, dir});
  }
  std::sort(slopes.begin(), slopes.end(),
            [](const Slope& a, const Slope& b) { return a.distance < b.distance; });
  if (slopes.size() > 3) slopes.resize(3);  // the nearest slopes answer; farther ones blur
  const double now = engine_->time().real_time;
  const float own = source.mute ? 0.0f : clamp01(source.volume) * gain;
  for (const Slope& s : slopes) {
    const float path = 2.0f * s.distance;
    MixVoice v;
    v.id = g_next_voice++;
    v.clip = clip;
    v.bus = source.bus;
    // Thrown back, not reflected whole: weaker with the path, and softer than the shot.
    v.gain = own * 0.4f * std::sqrt(60.0f / std::max(60.0f, path));
    v.rate = std::max(0.0f, source.pitch);
    v.pan = std::clamp(dot(s.direction, ear_->right), -1.0f, 1.0f) * 0.8f;
    v.delay = path / kSpeedOfSound;
    v.air_cutoff = 18000.0f / (1.0f + path / 25.0f);
    v.world = true;
    draining_.push_back({std::move(v), now + path / kSpeedOfSound + clip->length() + kDrainSeconds});
  }
}

void AudioSystem::on_render(Engine& engine) {
  engine_ = &engine;
  const Time& time = engine.time();
  const bool paused = audio::is_paused();
  const float world_rate = audio::world_rate_for(time.time_scale);
  find_ear(engine);
  auto snapshot = std::make_shared<MixSnapshot>();
  auto voice_of = [&](const AudioSource& s, const AudioSource::Voice& v, bool loops) {
    MixVoice m;
    m.id = v.id;
    m.clip = v.clip;
    m.gain = s.mute ? 0.0f : clamp01(s.volume) * v.gain;
    m.rate = std::max(0.0f, s.pitch);
    m.loop = loops;
    m.bus = s.bus;
    m.delay = v.delay;
    if (v.clip && v.clip->stream && v.clip->stream->kind == AudioStream::Kind::ambience) m.world = true;
    if (s.spatial && ear_) {
      const Heard h = hear(*ear_, s.object().transform().position(), s.min_distance, s.max_distance);
      m.gain *= h.gain;
      m.pan = h.pan;
      m.air_cutoff = h.air_cutoff;
      m.world = true;
    }
    return m;
  };
  for (auto& ref : sources_) {
    AudioSource* s = ref.get();
    if (!s) continue;
    const bool source_held = paused || held(s->bus);
    const float dt = time.unscaled_delta * (s->spatial ? world_rate : 1.0f);
    for (auto& v : s->finish_voices(dt, time.frame_count, source_held))
      draining_.push_back({voice_of(*s, v, false), time.real_time + kDrainSeconds});
    if (s->main_.id) {
      snapshot->voices.push_back(voice_of(*s, s->main_, s->main_.loops));
      const AudioClipRef& c = s->main_.clip;
      if (c && c->stream && c->stream->kind == AudioStream::Kind::ambience) ground_ = c->stream->ambience;
    }
    for (auto& v : s->shots_) snapshot->voices.push_back(voice_of(*s, v, false));
  }
  std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r || !r->is_playing(); });
  std::erase_if(draining_, [&](const Draining& d) { return d.until <= time.real_time; });
  for (auto& d : draining_) snapshot->voices.push_back(d.voice);
  snapshot->listener_volume = audio::listener_volume();
  snapshot->paused = paused;
  for (int b = 0; b < kAudioBusCount; ++b)
    snapshot->bus_volume[static_cast<size_t>(b)] = audio::bus_volume(static_cast<AudioBus>(b));
  snapshot->covered = audio::covered_by_ad() || engine.find_component<AudioCover>() != nullptr;
  snapshot->world_rate = world_rate;
  float tension = audio::music_tension();
  for (TensionSource* t : engine.find_components<TensionSource>())
    if (t->is_active_and_enabled()) tension = std::max(tension, clamp01(t->level));
  snapshot->tension = tension;
  snapshot->startles = audio::startles();
  mixer_->publish(std::move(snapshot));
}

AudioSystem& install_audio(Engine& engine) {
  if (auto* s = engine.system<AudioSystem>()) return *s;
  AudioSystem& s = engine.add_system(std::make_unique<AudioSystem>());
  s.engine_ = &engine;
  return s;
}

}  // namespace hs
