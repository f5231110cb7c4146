#pragma once
// The sound card: an SDL2 audio device that pulls interleaved float samples from a mixer
// function. The mixer runs on SDL's audio thread; state it shares with the game thread is
// changed inside `locked()`, which holds the device's lock around the change.
#include <functional>
#include <memory>
#include <string>

namespace hs::desktop {

// Fills `frames` frames of `channels` interleaved samples in -1..1. The buffer arrives
// silent, so a mixer with nothing to play may return without writing.
using Mixer = std::function<void(float* out, int frames, int channels)>;

struct AudioFormat {
  int sample_rate = 48000;
  int channels = 2;
  int buffer_frames = 1024;  // about 21 ms at 48 kHz: low latency without underruns
};

class AudioOutput {
 public:
  // Null with the reason in `error` when no audio device can be opened (a game without
  // sound still plays). The device starts playing at once.
  static std::unique_ptr<AudioOutput> open(Mixer mixer, std::string& error,
                                           const AudioFormat& wanted = {});
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // What the device runs at: the sample rate asked for, the device's channel count (which
  // the mixer receives).
  const AudioFormat& format() const { return format_; }
  const std::string& driver() const { return driver_; }
  void set_paused(bool paused);
  // Runs `change` while the audio thread is held off.
  void locked(const std::function<void()>& change);

 private:
  AudioOutput() = default;
  static void callback(void* self, unsigned char* stream, int bytes);

  unsigned device_ = 0;
  Mixer mixer_;
  AudioFormat format_;
  std::string driver_;
};

}  // namespace hs::desktop
