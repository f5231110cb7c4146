#pragma once
// The device performance rating. Ads cost frame rate, so once per start the average frame
// rate is measured over count_wait samples of `frequency` seconds of game time; the first
// measurement ever made on the device is stored under "GM_FPS_D" and decides the
// performance band in every later run. The band's rule from the configuration (switch all
// ads off, or one network's banners) is then applied through the placement manager, and the
// first measurement is reported to analytics by band.
#include <cstdint>
#include <string_view>

#include "platform/core/object.h"

class GM_FPS_Decider : public hs::Component {
 public:
  std::int32_t count_wait = 10;  // number of samples
  float frequency = 1.0f;        // seconds of game time per sample
  std::int32_t average_val = 0;  // sum of the samples, then their average (frames per second)

  void on_start() override;
  hs::Routine measure_fps();

  // The band of an average against thresholds T0…T4: -1 below T0 (no rule), else 0 (very
  // low) … 4 (very high), tested in that order.
  static int band_of(std::int32_t average, const std::int32_t (&thresholds)[5]);
  // The analytics event of a band (-1 … 4).
  static std::string_view event_of(int band);

 private:
  void rate(std::int32_t average);
};
