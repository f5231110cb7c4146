#pragma once
// Small pieces every network adapter shares: the three-identifier fallback, the guard that
// turns a failed SDK step into an "ex-" log line, and reaching a class-wide adapter that
// may not exist yet.
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ads/config/AdIDs.h"
#include "ads/config/MainAdsManagerController.h"
#include "core/Instance.h"
#include "platform/core/log.h"

namespace ad_steps {

// Each ad kind with three unit identifiers starts with the first, moves on after failed
// loads and comes back to the first once a load succeeds.
inline const AdIdSlot& pick_unit(bool first_step, bool second_step, const AdIdSlot& first,
                                 const AdIdSlot& second, const AdIdSlot& third) {
  if (!first_step) return first;
  return !second_step ? second : third;
}

// After a failed load: takes the next step and says whether a retry is due (false once the
// third identifier failed too).
inline bool next_unit_step(bool& first_step, bool& second_step) {
  if (!first_step) return first_step = true;
  if (!second_step) return second_step = true;
  return false;
}

// Failed loads are tried again after 2, 4, 8 … 64 s, as the networks ask of apps that retry
// on their own; a load that succeeds starts the series again.
class RetryDelay {
 public:
  static constexpr float kFirst = 2.0f;
  static constexpr float kLongest = 64.0f;
  // The wait before the next retry; each call doubles the one after it, up to kLongest.
  float next() {
    const float delay = delay_;
    delay_ = delay_ * 2.0f > kLongest ? kLongest : delay_ * 2.0f;
    return delay;
  }
  void reset() { delay_ = kFirst; }

 private:
  float delay_ = kFirst;
};

// Runs one step that touches an SDK or another adapter; a failure is logged and ends the
// step, never the game.
template <class Step>
void guarded(Step&& step, std::string_view prefix = "ex-") {
  try {
    step();
  } catch (const std::exception& e) {
    hs::log_error(std::string(prefix) + e.what());
  }
}

// The live adapter behind a class-wide instance, or an exception naming what is missing
// (caught by the guard around the step).
template <class T>
T& need(const hs::RunValue<hs::Ref<T>>& instance, const char* what) {
  T* live = Live(instance);
  if (!live) throw std::runtime_error(std::string("no ") + what);
  return *live;
}

// A rewarded ad was watched to the end: the placement manager pays its subscribers.
inline void report_reward() {
  if (MainAdsManagerController* manager = Live(MainAdsManagerController::instance))
    manager->give_Reward();
}

}  // namespace ad_steps
