/*
 * Opens an audio output on SDL's dummy driver and checks how it calls the mixer it is given. The
 * mixer runs while the test thread sleeps, so the two share only atomics, and the test polls them
 * until three calls have come or ten seconds have passed. It then holds the lock and expects the
 * call count to stand still.
 */
#include "app/desktop/audio_output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/core/run_state.h"

namespace {

using namespace hs;
using namespace hs::desktop;

class AudioOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hs::reset_run_state();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

TEST_F(AudioOutputTest, PullsFloatFramesFromTheMixer) {
  std::atomic<int> calls{0};
  std::atomic<int> seen_channels{0};
  std::atomic<bool> silent_on_arrival{true};
  std::string error;
  auto output = AudioOutput::open(
      [&](float* out, int frames, int channels) {
        for (int i = 0; i < frames * channels; ++i) {
          if (out[i] != 0.0f) silent_on_arrival = false;
          // Leaves a non-zero value in every sample, so a buffer handed over again without being
          // cleared is noticed on a later call.
          out[i] = 0.25f;
        }
        seen_channels = channels;
        ++calls;
      },
      error);
  ASSERT_TRUE(output) << error;
  EXPECT_EQ(output->driver(), "dummy");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (calls < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(calls.load(), 3);
  EXPECT_EQ(seen_channels.load(), output->format().channels);
  EXPECT_TRUE(silent_on_arrival.load());

  // While locked, the mixer does not run.
  output->locked([&] {
    const int before = calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(calls.load(), before);
  });
}

}  // namespace
