#pragma once
// Lets every pending web request of the shared client finish before a test steps a frame,
// so network latency never counts as game time and timings stay deterministic.
#include <chrono>
#include <thread>

#include "platform/services/web.h"

namespace hs_test {

inline void finish_web_requests() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (hs::web_client().pending() > 0 && std::chrono::steady_clock::now() < deadline) {
    hs::web_client().poll();
    if (hs::web_client().pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace hs_test
