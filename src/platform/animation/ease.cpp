// Easing curves for tweens. Each maps progress 0..1 to 0..1; the end points are exact.
#include <cmath>
#include <string_view>

#include "platform/animation/tween.h"

namespace hs {
namespace {

// Sets how far the back curves overshoot: in_back has its lowest point at t = 2c / (3(c + 1)),
// about 0.42, where it is about -0.1, a tenth of the range.
constexpr float kBack = 1.70158f;
// Each half of in_out_back is drawn at half height, so the constant must grow to about 2.595 for
// the dip to stay near a tenth of the range.
constexpr float kBackInOut = kBack * 1.525f;
// One full wave for every 3 units of 10t, so in_elastic and out_elastic swing once per 0.3 of
// progress.
constexpr float kElastic = 2.0f * kPi / 3.0f;
// The same for 20t: one wave per 4.5 / 20 = 0.225 of progress.
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;

float in_pow(float t, float n) {
  return std::pow(t, n);
}
// in_pow turned half round: 1 - in_pow(1 - t, n). With n = 2, t = 0.25 gives 1 - 0.5625 = 0.4375.
float out_pow(float t, float n) {
  return 1.0f - std::pow(1.0f - t, n);
}
// The factor 2^(n-1) makes the halves meet at 0.5: for n = 3 the first ends at 4 * 0.125 = 0.5,
// and the second starts at 1 - 1/2.
float in_out_pow(float t, float n) {
  return t < 0.5f ? std::pow(2.0f, n - 1.0f) * std::pow(t, n)
                  : 1.0f - std::pow(-2.0f * t + 2.0f, n) / 2.0f;
}

// Four parabolas that meet at height 1. As n equals d * d, the first reaches 1 at t = 1/d; the
// second, half as wide, is 0.25 deep, hence its 0.75 offset. Widths and offsets belong together:
// changing one alone makes the curve jump.
float out_bounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Both halves give 0.5 at t = 0.5 for any c, because (c + 1) - c is 1, so the overshoot can be
// tuned without a jump in the middle.
float in_out_back(float t) {
  const float c = kBackInOut;
  if (t < 0.5f) return (std::pow(2.0f * t, 2.0f) * ((c + 1.0f) * 2.0f * t - c)) / 2.0f;
  return (std::pow(2.0f * t - 2.0f, 2.0f) * ((c + 1.0f) * (t * 2.0f - 2.0f) + c) + 2.0f) / 2.0f;
}

// The offset 11.125 puts the sine at -1 when t = 0.5, where the power is 1, so both branches give
// 0.5 there.
float in_out_elastic(float t) {
  if (t < 0.5f)
    return -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * kElasticInOut)) /
           2.0f;
  return std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * kElasticInOut) /
             2.0f +
         1.0f;
}

// The branch keeps each square root's argument from going negative: 4t² stays within 1 below the
// middle, and (2 - 2t)² does from there on.
float in_out_circ(float t) {
  if (t < 0.5f) return (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f;
  return (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
}

// Near t = 0 this is about 2^-10 / 2 = 0.0005, not 0; ease() supplies the exact ends.
float in_out_expo(float t) {
  return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                  : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
}

struct NamedEase {
  Ease curve;
  const char* name;
};
// Read in both directions by ease_name and ease_from_name. A curve without a row here would be
// reported as "linear" and could not be read back.
constexpr NamedEase kNames[] = {
    {Ease::linear, "linear"},
    {Ease::in_quad, "easeInQuad"},
    {Ease::out_quad, "easeOutQuad"},
    {Ease::in_out_quad, "easeInOutQuad"},
    {Ease::in_cubic, "easeInCubic"},
    {Ease::out_cubic, "easeOutCubic"},
    {Ease::in_out_cubic, "easeInOutCubic"},
    {Ease::in_quart, "easeInQuart"},
    {Ease::out_quart, "easeOutQuart"},
    {Ease::in_out_quart, "easeInOutQuart"},
    {Ease::in_quint, "easeInQuint"},
    {Ease::out_quint, "easeOutQuint"},
    {Ease::in_out_quint, "easeInOutQuint"},
    {Ease::in_sine, "easeInSine"},
    {Ease::out_sine, "easeOutSine"},
    {Ease::in_out_sine, "easeInOutSine"},
    {Ease::in_expo, "easeInExpo"},
    {Ease::out_expo, "easeOutExpo"},
    {Ease::in_out_expo, "easeInOutExpo"},
    {Ease::in_circ, "easeInCirc"},
    {Ease::out_circ, "easeOutCirc"},
    {Ease::in_out_circ, "easeInOutCirc"},
    {Ease::in_back, "easeInBack"},
    {Ease::out_back, "easeOutBack"},
    {Ease::in_out_back, "easeInOutBack"},
    {Ease::in_elastic, "easeInElastic"},
    {Ease::out_elastic, "easeOutElastic"},
    {Ease::in_out_elastic, "easeInOutElastic"},
    {Ease::in_bounce, "easeInBounce"},
    {Ease::out_bounce, "easeOutBounce"},
    {Ease::in_out_bounce, "easeInOutBounce"},
};

}  // namespace

// The ends are settled before the switch, so the formulas see only values strictly between 0 and
// 1. in_expo alone would give 2^-10 at 0, and the circle curves would take roots of negative
// numbers outside the range.
float ease(Ease curve, float t) {
  if (!(t > 0.0f)) return 0.0f;  // also catches NaN
  if (t >= 1.0f) return 1.0f;
  switch (curve) {
    case Ease::linear:
      return t;
    case Ease::in_quad:
      return in_pow(t, 2);
    case Ease::out_quad:
      return out_pow(t, 2);
    case Ease::in_out_quad:
      return in_out_pow(t, 2);
    case Ease::in_cubic:
      return in_pow(t, 3);
    case Ease::out_cubic:
      return out_pow(t, 3);
    case Ease::in_out_cubic:
      return in_out_pow(t, 3);
    case Ease::in_quart:
      return in_pow(t, 4);
    case Ease::out_quart:
      return out_pow(t, 4);
    case Ease::in_out_quart:
      return in_out_pow(t, 4);
    case Ease::in_quint:
      return in_pow(t, 5);
    case Ease::out_quint:
      return out_pow(t, 5);
    case Ease::in_out_quint:
      return in_out_pow(t, 5);
    case Ease::in_sine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::out_sine:
      return std::sin(t * kPi / 2.0f);
    case Ease::in_out_sine:
      return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::in_expo:
      return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::out_expo:
      return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::in_out_expo:
      return in_out_expo(t);
    case Ease::in_circ:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::out_circ:
      return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::in_out_circ:
      return in_out_circ(t);
    case Ease::in_back:
      return (kBack + 1.0f) * t * t * t - kBack * t * t;
    // in_back mirrored, with u running from -1 to 0; it passes 1 and peaks near 1.1 at about t =
    // 0.58.
    case Ease::out_back: {
      const float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::in_out_back:
      return in_out_back(t);
    case Ease::in_elastic:
      return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElastic);
    case Ease::out_elastic:
      return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * kElastic) + 1.0f;
    case Ease::in_out_elastic:
      return in_out_elastic(t);
    case Ease::in_bounce:
      return 1.0f - out_bounce(1.0f - t);
    case Ease::out_bounce:
      return out_bounce(t);
    case Ease::in_out_bounce:
      // Each half runs the whole bounce at double speed and half height: t = 0.25 gives (1 -
      // out_bounce(0.5)) / 2, about 0.117.
      return t < 0.5f ? (1.0f - out_bounce(1.0f - 2.0f * t)) / 2.0f
                      : (1.0f + out_bounce(2.0f * t - 1.0f)) / 2.0f;
  }
  // Reached only by a value outside the enumerators, which then moves linearly.
  return t;
}

const char* ease_name(Ease curve) {
  for (const auto& n : kNames)
    if (n.curve == curve) return n.name;
  return "linear";
}

// The match is exact and case-sensitive, so "easeinquad" gives the fallback.
Ease ease_from_name(std::string_view name, Ease fallback) {
  for (const auto& n : kNames)
    if (name == n.name) return n.curve;
  return fallback;
}

}  // namespace hs
