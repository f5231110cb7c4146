#pragma once
// Audio: clips, sources that play them, the global listener volume, pausing all audio, and
// the mixer that turns what plays into samples for the sound card.
//
// Sections: AudioClip · AudioSource · AudioListener · global controls · built-in sounds ·
//           AudioMixer · AudioSystem
//
// Threads: game code touches sources on the engine thread only. Once per frame the audio
// system publishes a snapshot of every playing voice (immutable, shared clips) to the
// mixer; the sound card's callback mixes from the latest snapshot and never sees an engine
// object. Headless nothing calls the mixer, so tests call mix() themselves.
//
// Sounds play in real time, whatever the time scale: code that wants a slowed sound sets
// the pitch, as the rifle does in bullet time.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace hs {

// ---------------------------------------------------------------------------------------
struct AudioClip {
  std::string name;
  int sample_rate = 22050;
  int channels = 1;
  std::vector<float> samples;  // interleaved, -1..1

  int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
  float length() const {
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

  // Starts `clip` from the beginning (a clip already playing starts over).
  void play();
  // Plays `one_shot` once over whatever plays; the source's clip is left alone.
  void play_one_shot(AudioClipRef one_shot, float volume_scale = 1.0f);
  void stop();
  bool is_playing() const { return main_.id != 0 || !shots_.empty(); }
  // Seconds into the clip started by play().
  float time() const { return main_.id ? static_cast<float>(main_.position) : 0.0f; }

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
    std::uint64_t started_frame = 0;
  };
  Voice start_voice(AudioClipRef c, float gain, bool loops);
  std::vector<Voice> finish_voices(float dt, std::uint64_t frame, bool paused);

  Voice main_;
  std::vector<Voice> shots_;
};

// The ear of a camera. The game has one per camera and switches them with the cameras;
// sound is not positional, so the listener carries no state of its own.
class AudioListener final : public Component {};

// ---------------------------------------------------------------------------------------
namespace audio {
// The global listener volume, 0..1 (pause panels set 0, resuming sets 1).
void set_listener_volume(float volume);
float listener_volume();
// Pauses every voice where it stands (settings' sound switch); resume_all continues them.
void pause_all();
void resume_all();
bool is_paused();

// Built-in sounds, synthesised on first use and cached for the run. Rifle: "shot",
// "bolt_start", "bolt_end", "reload_start", "reload_end", "impact". Animals: "deer_call",
// "roar", "bark", "howl", "grunt", "growl". Player: "hurt", "death". Pick-ups: "coin",
// "checkpoint". Menus: "click". Music loops: "menu_music", "gameplay_music", "zoom_music".
// Null for other names.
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
  float gain = 1.0f;  // source volume × one-shot scale, 0 when muted
  float rate = 1.0f;  // pitch
  bool loop = false;
};

struct MixSnapshot {
  std::vector<MixVoice> voices;
  float listener_volume = 1.0f;
  bool paused = false;
};

class AudioMixer {
 public:
  AudioMixer();
  // Engine thread: hands over the latest state.
  void publish(std::shared_ptr<const MixSnapshot> snapshot);
  // Audio thread: writes `frames` interleaved frames to `out` (overwriting it).
  void mix(float* out, int frames, int channels, int sample_rate);
  // Voices the mixer is rendering or fading out (for tests and the debug overlay).
  int active_voices() const { return static_cast<int>(cursors_.size()); }

 private:
  struct Cursor {
    MixVoice voice;
    double frame = 0.0;         // position in clip frames
    float applied_gain = 0.0f;  // gain at the end of the last buffer, ramped toward the goal
    bool seen = false;
    bool ended = false;
    bool leaving = false;  // gone from the snapshot: ramp to silence, then drop
  };
  void sync(const MixSnapshot& snapshot);
  void render(Cursor& c, float* out, int frames, int channels, int sample_rate, float master_from,
              float master_to);

  mutable std::mutex mutex_;
  std::shared_ptr<const MixSnapshot> latest_;
  // Audio thread only.
  std::vector<Cursor> cursors_;
  float applied_master_ = 1.0f;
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

 private:
  // Voices the engine saw end stay in the snapshot a little longer, so the mixer, which
  // runs behind, plays their tails.
  struct Draining {
    MixVoice voice;
    double until;  // real time
  };
  std::vector<Ref<AudioSource>> sources_;
  std::vector<Draining> draining_;
  std::shared_ptr<AudioMixer> mixer_;
};

// Installs the audio system unless it is there. Sources install it on their first play; the
// desktop program installs it at start-up to hand mixer() to the sound card's callback.
AudioSystem& install_audio(Engine& engine);

}  // namespace hs
