/*
 * Measures the average frame rate in a routine, turns it into a performance band and has the
 * placement manager apply that band's rule. on_start launches measure_fps, which passes its
 * average to rate; rate chooses between that average and the one in SavedProgress. The placement
 * manager must exist by the time the last sample ends, because the thresholds come from it.
 */
#include "ads/config/GM_FPS_Decider.h"

#include <cmath>
#include <string>

#include "ads/config/AdIDs.h"
#include "ads/config/MainAdsManagerController.h"
#include "core/SavedProgress.h"
#include "platform/services/analytics.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

// The first matching row wins, so a value on a shared limit goes to the lower band from T2
// upwards. With thresholds 10, 20, 30, 40, 50: 9 gives -1, 10 gives 0, 20 and 30 give 1, 31 gives
// 2, and 51 gives 4.
int GM_FPS_Decider::band_of(std::int32_t a, const std::int32_t (&t)[5]) {
  if (a < t[0]) return -1;
  if (a < t[1]) return 0;
  if (t[1] <= a && a <= t[2]) return 1;
  if (t[2] <= a && a <= t[3]) return 2;
  if (t[3] <= a && a <= t[4]) return 3;
  return 4;  // every average that passes none of the rows above
}

std::string_view GM_FPS_Decider::event_of(int band) {
  static constexpr std::string_view kEvents[] = {"APPQUIT_Quit", "APPQUIT_VSM", "APPQUIT_SM",
                                                 "APPQUIT_MM",   "APPQUIT_HH",  "APPQUIT_VHH"};
  // Bands start at -1, so they are shifted by one: -1 reads entry 0 and 4 reads entry 5. There is
  // no range check, so the caller must pass a value from band_of.
  return kEvents[band + 1];
}

void GM_FPS_Decider::on_start() {
  average_val = 0;
  HS_START_ROUTINE(measure_fps);
}

hs::Routine GM_FPS_Decider::measure_fps() {
  // With no samples there is nothing to average (and nothing to divide by).
  if (count_wait <= 0) {
    hs::log_warning("GM_FPS_Decider: count_wait is " + std::to_string(count_wait) +
                    ", no frame rate measured");
    co_return;
  }
  for (std::int32_t i = 0; i < count_wait; ++i) {
    const std::uint64_t frames_before = hs::time().frame_count;
    const double real_before = hs::time().real_time;
    // The wait runs on game time, but the frames are divided by the real time that passed, so a
    // slowed game clock or a late wake-up does not distort the rate.
    co_await hs::wait_seconds(frequency);
    const double seconds = hs::time().real_time - real_before;
    const double frames = static_cast<double>(hs::time().frame_count - frames_before);
    // Rounded to the nearest integer, halves to the even neighbour.
    if (seconds > 0) average_val += static_cast<std::int32_t>(std::nearbyint(frames / seconds));
  }
  // Whole-number division drops the fraction: ten samples adding up to 587 give 58.
  average_val /= count_wait;
  hs::log_info("average_val" + std::to_string(average_val));
  rate(average_val);
}

void GM_FPS_Decider::rate(std::int32_t average) {
  MainAdsManagerController* manager = MainAdsManagerController::instance.get().get();
  // Leaving here stores nothing, so a device without a saved average is measured as new on the
  // next start.
  if (!manager) {
    hs::log_error("ex-no placement manager to rate the device against");
    return;
  }
  std::int32_t thresholds[5];
  for (int i = 0; i < 5; ++i) thresholds[i] = manager->get_FPSValue(i);

  // 0 means that no average has been saved yet.
  const int stored = SavedProgress::GetInt(SavedProgress::GM_FPS_D, 0);
  if (stored != 0) {
    // A fresh measurement this slow (the device is busy) applies nothing this run.
    if (band_of(average, thresholds) < 0) return;
    average_val = average = stored;
  } else {
    // Saved even when it lies below the lowest threshold; in that case the event for band -1 is
    // logged and no rule is applied.
    SavedProgress::SetInt(SavedProgress::GM_FPS_D, average);
    if (AdIDs::Check_Firebase)
      hs::analytics::service().log_event(event_of(band_of(average, thresholds)));
  }
  const int band = band_of(average, thresholds);
  if (band >= 0) manager->Check_AD_performance(band);
}
