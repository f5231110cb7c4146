#pragma once
// Audio: clips, sources that play them, the global listener volume, pausing all audio, and
// the mixer that turns what plays into samples for the sound card.
//
// Sections: AudioClip · AudioSource · AudioListener · EchoTerrain · Footsteps ·
//           global controls · built-in sounds · AudioMixer · AudioSystem
//
// Threads: game code touches sources on the engine thread only. Once per frame the audio
// system publishes a snapshot of every playing voice (immutable, shared clips) to the
// mixer; the sound card's callback mixes from the latest snapshot and never sees an engine
// object. Headless nothing calls the mixer, so tests call mix() themselves.
//
// Every voice goes to a bus (music, ambience, effects, UI) with its own volume; the buses
// meet in a master with a limiter, so nothing that plays together can clip. Sources in the
// world (`spatial`) are heard from the enabled listener: later by their distance (sound
// travels 343 m/s), quieter, duller (the air takes the highs) and panned by direction.
//
// Sounds play in real time, whatever the time scale, with one exception: in bullet time
// (a time scale between a thousandth and one) the world's sounds, the soundscape and the
// spatial sources, slow and fall in pitch with it and the music steps back. Code that wants
// a slowed sound of its own sets the pitch, as the rifle does in bullet time.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/composer.h"
#include "platform/audio/limiter.h"
#include "platform/audio/soundscape.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace hs {

// ---------------------------------------------------------------------------------------
// The kinds of sound the mixer keeps apart, each with its own volume.
enum class AudioBus : std::uint8_t { music, ambience, effects, ui };
inline constexpr int kAudioBusCount = 4;

// A clip the synthesis composes while it plays instead of samples: a soundscape or a piece
// of music. It never ends.
struct AudioStream {
  enum class Kind : std::uint8_t { ambience, music } kind = Kind::music;
  AmbienceKind ambience = AmbienceKind::forest;
  MusicPiece music = MusicPiece::hunt;
  std::uint32_t seed = 1;
};

struct AudioClip {
  std::string name;
  int sample_rate = 22050;
  int channels = 1;
  std::vector<float> samples;  // interleaved, -1..1
  std::optional<AudioStream> stream;  // set: composed live, `samples` stays empty
  bool startles = false;  // loud enough to silence the birds (a rifle's report)
  bool echoes = false;    // thrown back by the slopes around the listener

  int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
  float length() const {
    if (stream) return std::numeric_limits<float>::infinity();
    return sample_rate > 0 ? static_cast<float>(frames()) / static_cast<float>(sample_rate) : 0.0f;
  }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// ---------------------------------------------------------------------------------------
// Plays a clip (one voice that play() restarts) and any number of overlapping one-shots.
// Volume, pitch and mute apply to all of them from the next frame on. Disabling the
// source or its object stops everything it plays.
class AudioSource final : public Component {
 public:
  AudioClipRef clip;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback rate; 0.5 plays an octave lower at half speed
  bool loop = false;
  bool mute = false;            // silent, but time runs on
  bool play_on_enable = false;  // music players start when their object is shown
  AudioBus bus = AudioBus::effects;
  // Heard from where its object is (distance, direction, the air between); otherwise at
  // the listener's ear, as the hunter's own rifle and the menus are.
  bool spatial = false;
  float min_distance = 8.0f;     // metres within which it plays at full volume
  float max_distance = 3000.0f;  // silent beyond

  // Starts `clip` from the beginning (a clip already playing starts over).
  void play();
  // Plays `one_shot` once over whatever plays; the source's clip is left alone.
  void play_one_shot(AudioClipRef one_shot, float volume_scale = 1.0f);
  void stop();
  bool is_playing() const { return main_.id != 0 || !shots_.empty(); }
  // Seconds into the clip started by play().
  float time() const { return main_.id ? static_cast<float>(std::max(0.0, main_.position)) : 0.0f; }

  void on_enable() override;
  void on_start() override;
  void on_disable() override;

 private:
  friend class AudioSystem;
  struct Voice {
    std::uint64_t id = 0;  // 0: no voice
    AudioClipRef clip;
    double position = 0.0;  // seconds into the clip
    float gain = 1.0f;      // one-shot volume scale
    bool loops = false;
    float delay = 0.0f;     // seconds the sound travels before it is heard
    std::uint64_t started_frame = 0;
  };
  Voice start_voice(AudioClipRef c, float gain, bool loops);
  std::vector<Voice> finish_voices(float dt, std::uint64_t frame, bool paused);
  float travel_delay() const;

  Voice main_;
  std::vector<Voice> shots_;
};

// The ear of a camera. The game has one per camera and switches them with the cameras; the
// first enabled one on an active object hears the world, from its object's place, facing
// its object's forward.
class AudioListener final : public Component {};

// The land around the listener, for the echoes of loud reports: how far, along a level
// direction, the nearest slope rising above the listener stands (0 or less: none). The
// scene that knows its terrain supplies it.
class EchoTerrain final : public Component {
 public:
  std::function<float(Vec3 from, Vec3 direction)> distance_to_slope;
  int directions = 12;            // level directions tried around the listener
  float max_distance = 1500.0f;  // slopes farther than this send nothing back one can hear
};

// Steps: one clip every `stride` metres its object moves along the ground, through the
// object's audio source (spatial for an animal, at the ear for the hunter). The clip is
// chosen for the ground the soundscape that plays is of.
class Footsteps final : public Component {
 public:
  std::array<std::vector<AudioClipRef>, 3> clips;  // by AmbienceKind: snow, forest, desert
  float stride = 1.6f;
  float volume = 0.5f;
  void on_start() override;
  void on_frame() override;

 private:
  Vec3 last_{};
  float walked_ = 0.0f;
  std::uint32_t pick_ = 1;
};

// Calls now and then: one of `clips` through the object's audio source, at a random gap of
// game time between `min_gap` and `max_gap` seconds, the first soon after it starts when
// `call_at_start`. An animal's voice in the hunting ground.
class Calls final : public Component {
 public:
  std::vector<AudioClipRef> clips;
  float min_gap = 10.0f;
  float max_gap = 30.0f;
  bool call_at_start = false;
  float volume = 1.0f;
  void call();
  void on_start() override;
  void on_frame() override;

 private:
  float until_ = 0.0f;
  std::uint32_t pick_ = 1;
  float next_gap();
};

// Danger the music hears: while one is active and enabled, the hunt's bed plays at least at
// its `level` of tension. A hostile animal carries one.
class TensionSource final : public Component {
 public:
  float level = 1.0f;
};

// A full-screen ad of the game's own: while one is active the game's sound is held, as
// under the networks' ads (see audio::set_covered_by_ad).
class AudioCover final : public Component {};

// ---------------------------------------------------------------------------------------
namespace audio {
// The global listener volume, 0..1 (pause panels set 0, resuming sets 1).
void set_listener_volume(float volume);
float listener_volume();
// Pauses every voice where it stands (settings' sound switch); resume_all continues them.
void pause_all();
void resume_all();
bool is_paused();
// The settings' volume of each bus, 0..1.
void set_bus_volume(AudioBus bus, float volume);
float bus_volume(AudioBus bus);
// How near danger the hunt's music is, 0..1: an animal that turns on the hunter raises it.
void set_music_tension(float tension);
float music_tension();
// While a full-screen ad is up it has the sound: the game's buses fade out and hold their
// place; the UI bus plays on.
void set_covered_by_ad(bool covered);
bool covered_by_ad();
// The loud reports heard so far (the soundscapes' birds count them).
std::uint32_t startles();
// The speed the world's sounds play at for a time scale (1 outside bullet time).
float world_rate_for(float time_scale);

// Built-in sounds, synthesised on first use and cached for the run. Rifle: "shot",
// "bolt_start", "bolt_end", "reload_start", "reload_end", "impact". Animals: "deer_call",
// "roar", "bark", "howl", "grunt", "growl". Steps: "step_snow", "step_forest",
// "step_desert". Player: "hurt", "death". Pick-ups: "coin", "checkpoint". Menus: "click".
// Composed music: "menu_music", "gameplay_music" (the hunt's bed), "zoom_music" (under the
// scope). Soundscapes: "ambience_snow", "ambience_forest", "ambience_desert". Null for
// other names.
AudioClipRef builtin(std::string_view name);
const std::vector<std::string>& builtin_names();
}  // namespace audio

// ---------------------------------------------------------------------------------------
// What the mixer plays: every live voice as the engine saw it at the end of a frame.
// A voice always plays from the clip's start: the mixer runs a little behind the engine, and
// starting late must not cut the attack of a shot.
struct MixVoice {
  std::uint64_t id = 0;
  AudioClipRef clip;
  float gain = 1.0f;  // source volume × one-shot scale × distance, 0 when muted
  float rate = 1.0f;  // pitch
  bool loop = false;
  AudioBus bus = AudioBus::effects;
  float pan = 0.0f;         // -1 left .. 1 right
  float delay = 0.0f;       // seconds before the first sample is heard
  float air_cutoff = 0.0f;  // Hz the air between leaves of the highs (0: all of them)
  bool world = false;       // slows with the world in bullet time
};

struct MixSnapshot {
  std::vector<MixVoice> voices;
  float listener_volume = 1.0f;
  bool paused = false;
  std::array<float, kAudioBusCount> bus_volume{1.0f, 1.0f, 1.0f, 1.0f};
  bool covered = false;       // a full-screen ad holds the game's buses
  float world_rate = 1.0f;    // below 1 in bullet time
  float tension = 0.0f;
  std::uint32_t startles = 0;
};

class AudioMixer {
 public:
  static constexpr int kMaxVoices = 96;  // more at once and the quietest new ones wait
  static constexpr int kStreams = 6;     // soundscapes and music playing at once

  AudioMixer();
  // Engine thread: hands over the latest state.
  void publish(std::shared_ptr<const MixSnapshot> snapshot);
  // Audio thread: writes `frames` interleaved frames to `out` (overwriting it).
  void mix(float* out, int frames, int channels, int sample_rate);
  // Voices the mixer is rendering or fading out (for tests and the debug overlay).
  int active_voices() const { return static_cast<int>(cursors_.size()); }
  // The limiter's gain just now (1: not limiting), for tests and the debug overlay.
  float limiter_gain() const { return limiter_.gain(); }

 private:
  static constexpr int kChunk = 256;  // frames mixed at a time, in stereo
  struct Cursor {
    MixVoice voice;
    double frame = 0.0;  // position in clip frames; negative while the sound travels
    float applied_left = 0.0f, applied_right = 0.0f;  // gains ramped toward the goal
    float air_left = 0.0f, air_right = 0.0f;          // the air's low-pass, per ear
    int stream = -1;                                  // slot of a composed clip
    bool seen = false;
    bool ended = false;
    bool leaving = false;  // gone from the snapshot: ramp to silence, then drop
  };
  struct StreamSlot {
    bool used = false;
    AmbienceGenerator ambience;
    MusicGenerator music;
  };
  void sync(const MixSnapshot& snapshot);
  void drop(Cursor& c);
  void render(Cursor& c, float* bus, int frames, float from, float to, int sample_rate,
              const MixSnapshot& s);
  void render_stream(Cursor& c, float* bus, int frames, float from, float to, int sample_rate,
                     const MixSnapshot& s);
  void mix_chunk(float* out, int frames, int channels, int sample_rate, float from, float to,
                 const MixSnapshot& s);

  mutable std::mutex mutex_;
  std::shared_ptr<const MixSnapshot> latest_;
  // Audio thread only.
  std::vector<Cursor> cursors_;
  std::array<StreamSlot, kStreams> streams_{};
  std::array<std::array<float, kChunk * 2>, kAudioBusCount> buses_{};
  std::array<float, kChunk * 2> scratch_{};
  std::array<float, kChunk * Limiter::kMaxChannels> master_{};
  std::array<float, kAudioBusCount> applied_bus_{1.0f, 1.0f, 1.0f, 1.0f};
  float applied_master_ = 1.0f;
  float applied_world_ = 1.0f;
  Limiter limiter_;
};

// ---------------------------------------------------------------------------------------
class AudioSystem final : public EngineSystem {
 public:
  AudioSystem();
  ~AudioSystem() override;
  void add(AudioSource& source);
  // The mixer the desktop audio callback holds on to; it outlives the engine if need be.
  const std::shared_ptr<AudioMixer>& mixer() const { return mixer_; }
  // Advances every voice by the frame's real time and publishes the snapshot.
  void on_render(Engine& engine) override;

  // The ground the soundscape that plays is of (forest when none plays).
  AmbienceKind ground() const { return ground_; }
  // Where the enabled listener hears from, if there is one.
  struct Ear {
    Vec3 position;
    Vec3 right;
    Vec3 forward;
  };
  std::optional<Ear> ear() const { return ear_; }
  // A spatial voice's gain, pan, delay and air as heard at `ear` from `at`.
  struct Heard {
    float gain = 1.0f, pan = 0.0f, delay = 0.0f, air_cutoff = 0.0f;
  };
  static Heard hear(const Ear& ear, Vec3 at, float min_distance, float max_distance);

 private:
  friend class AudioSource;
  friend AudioSystem& install_audio(Engine& engine);
  // Voices the engine saw end stay in the snapshot a little longer, so the mixer, which
  // runs behind, plays their tails. Echoes are voices of no source that end on their own.
  struct Draining {
    MixVoice voice;
    double until;  // real time
  };
  void started(const AudioSource& source, const AudioClipRef& clip, float gain);
  void find_ear(Engine& engine);
  std::vector<Ref<AudioSource>> sources_;
  std::vector<Draining> draining_;
  std::shared_ptr<AudioMixer> mixer_;
  std::optional<Ear> ear_;
  AmbienceKind ground_ = AmbienceKind::forest;
  Engine* engine_ = nullptr;
};

// Installs the audio system unless it is there. Sources install it on their first play; the
// desktop program installs it at start-up to hand mixer() to the sound card's callback.
AudioSystem& install_audio(Engine& engine);

}  // namespace hs
