/*
 * Opens an SDL audio device and feeds it from the mixer function. SDL calls back on its own thread
 * whenever it needs samples; the callback clears the buffer, lets the mixer fill it and then
 * limits the result. Everything the callback reads is set before the device is unpaused.
 */
#include "app/desktop/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/core/log.h"

namespace hs::desktop {

std::unique_ptr<AudioOutput> AudioOutput::open(Mixer mixer, std::string& error,
                                               const AudioFormat& wanted) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio available: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<AudioOutput> output(new AudioOutput());
  output->mixer_ = std::move(mixer);
  SDL_AudioSpec want{};
  want.freq = wanted.sample_rate;
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(std::clamp(wanted.channels, 1, 8));
  want.samples = static_cast<Uint16>(std::clamp(wanted.buffer_frames, 64, 8192));
  want.callback = &AudioOutput::callback;
  // The callback gets this raw pointer; moving the unique_ptr to the caller does not change the
  // object's address.
  want.userdata = output.get();
  SDL_AudioSpec got{};
  // Format and rate stay as asked (SDL converts for the card), so the mixer can be told
  // the rate before the device opens; the channel count follows the device.
  output->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (output->device_ == 0) {
    error = std::string("cannot open the audio device: ") + SDL_GetError();
    // With device_ still 0 the destructor skips its clean-up, so the subsystem is released here.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  output->format_ = {got.freq, got.channels, got.samples};
  const char* driver = SDL_GetCurrentAudioDriver();
  output->driver_ = driver != nullptr ? driver : "unknown";
  log_info("audio: " + std::to_string(got.freq) + " Hz, " + std::to_string(got.channels) +
           " channels through " + output->driver_);
  // SDL opens devices paused, which leaves time to store format_ before the first callback divides
  // by its channel count.
  SDL_PauseAudioDevice(output->device_, 0);
  return output;
}

AudioOutput::~AudioOutput() {
  if (device_ != 0) {
    // Closing comes first: it ends the callbacks before mixer_ is destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void AudioOutput::set_paused(bool paused) {
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioOutput::locked(const std::function<void()>& change) {
  // Unlocks in its destructor, so the audio thread resumes even if `change` throws.
  struct Hold {
    SDL_AudioDeviceID device;
    explicit Hold(SDL_AudioDeviceID d) : device(d) { SDL_LockAudioDevice(device); }
    ~Hold() { SDL_UnlockAudioDevice(device); }
  } hold(device_);
  change();
}

void AudioOutput::callback(void* self, unsigned char* stream, int bytes) {
  auto* output = static_cast<AudioOutput*>(self);
  std::memset(stream, 0, static_cast<std::size_t>(bytes));
  const int channels = output->format_.channels;
  const int frames = bytes / static_cast<int>(sizeof(float)) / channels;
  auto* samples = reinterpret_cast<float*>(stream);
  if (output->mixer_) output->mixer_(samples, frames, channels);
  // Sums of loud sources must clip, not wrap or blow up the speakers with NaNs.
  for (int i = 0; i < frames * channels; ++i) {
    // Only NaN differs from itself; clamp would let it through.
    const float s = samples[i];
    samples[i] = s != s ? 0.0f : std::clamp(s, -1.0f, 1.0f);
  }
}

}  // namespace hs::desktop
