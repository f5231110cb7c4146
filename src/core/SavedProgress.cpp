#include "core/SavedProgress.h"

#include <algorithm>
#include <limits>
#include <set>
#include <span>

#include "platform/core/log.h"
#include "platform/core/run_state.h"
#include "platform/services/prefs.h"

namespace {

using Stored = hs::Prefs::Stored;

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

// Values already reported this run, so that a bad value read every frame is logged once.
hs::RunValue<std::set<std::string>> g_reported{{}};

void report_once(std::string_view key, const std::string& held, int read_as) {
  std::set<std::string>& reported = g_reported.ref();
  if (!reported.insert(std::string(key) + "=" + held).second) return;
  hs::log_warning("Saved progress \"" + std::string(key) + "\" holds " + held + "; read as " +
                  std::to_string(read_as) + " until the game saves a new value");
}

// The value the game plays with: the stored one in its range, or the nearest sound value.
int sound_value(std::string_view key, const std::optional<Stored>& stored, int fallback) {
  const SavedProgress::Range range = SavedProgress::RangeOf(key);
  if (!stored) return fallback;
  if (!stored->whole) {
    const int read_as = std::clamp(fallback, range.lowest, range.highest);
    report_once(key, stored->shown + ", not a whole number", read_as);
    return read_as;
  }
  long long clamped = std::clamp<long long>(stored->number, range.lowest, range.highest);
  if (clamped != stored->number && range.outside) clamped = *range.outside;
  if (clamped != stored->number)
    report_once(key,
                std::to_string(stored->number) + ", outside " + std::to_string(range.lowest) +
                    ".." + std::to_string(range.highest),
                static_cast<int>(clamped));
  return static_cast<int>(clamped);
}

int in_range(std::string_view key, long long value) {
  const SavedProgress::Range range = SavedProgress::RangeOf(key);
  const long long clamped = std::clamp<long long>(value, range.lowest, range.highest);
  return static_cast<int>(clamped != value && range.outside ? *range.outside : clamped);
}

}  // namespace

float SavedProgress::ZoomSensitivityScale() {
  const int percent = GetInt(ZoomSensitivity, 0);
  if (percent <= 0) return 1.0f;
  return static_cast<float>(std::clamp(percent, ZoomSensitivityMin, ZoomSensitivityMax)) / 100.0f;
}

std::string SavedProgress::GunKey(int rifle) {
  return "Gun" + std::to_string(rifle);
}

SavedProgress::Range SavedProgress::RangeOf(std::string_view key) {
  if (key == Unlocked) return {0, MostUnlocked};
  if (key == Coins) return {0, kIntMax};
  for (int n = FirstGunKey; n <= LastGunKey; ++n)
    if (key == GunKey(n)) return {0, 1, 0};
  // "Selection" and "GDPRConsentAd" keep every whole number: their readers give values
  // other than 0 and 1 a meaning of their own.
  return {kIntMin, kIntMax};
}

int SavedProgress::GetInt(std::string_view key, int defaultValue) {
  const auto stored = hs::Prefs::shared().read(key);
  if (!stored) return defaultValue;
  return sound_value(key, *stored, defaultValue);
}

int SavedProgress::GetInt(std::string_view key) {
  return GetInt(key, Default);
}

bool SavedProgress::SetInt(std::string_view key, int value) {
  return hs::Prefs::shared().set_int(key, value);
}

std::optional<int> SavedProgress::UpdateInt(std::string_view key,
                                            const std::function<int(int)>& next) {
  std::optional<int> now;
  const bool ok = hs::Prefs::shared().change(key, [&](hs::Prefs::Change& change) {
    const std::optional<Stored> stored = change.read(key);
    const int current = sound_value(key, stored, Default);
    now = in_range(key, next(current));
    // An unchanged value is not written: the store keeps what it holds.
    if (*now == current) return false;
    change.write(key, *now);
    return true;
  });
  if (!ok) return std::nullopt;
  return now;
}

bool SavedProgress::AddInt(std::string_view key, int delta) {
  return UpdateInt(key,
                   [delta](int current) {
                     // Summed wide and clamped to the key's range by UpdateInt: coins never wrap.
                     return static_cast<int>(std::clamp<long long>(
                         static_cast<long long>(current) + delta, kIntMin, kIntMax));
                   })
      .has_value();
}

SavedProgress::PurchaseResult SavedProgress::Buy(std::string_view key, int price) {
  PurchaseResult result;
  const bool ok = hs::Prefs::shared().change(key, [&](hs::Prefs::Change& change) {
    const int coins = sound_value(Coins, change.read(Coins), Default);
    result.balance = coins;
    // Another copy of the game may have bought it a moment ago: it is not paid twice.
    if (sound_value(key, change.read(key), Default) == 1) {
      result.outcome = Purchase::already_owned;
      return false;
    }
    if (coins < price) {
      result.outcome = Purchase::too_few_coins;
      return false;
    }
    result.balance = coins - price;
    change.write(Coins, result.balance);
    change.write(key, 1);
    result.outcome = Purchase::bought;
    return true;
  });
  if (!ok) return {Purchase::not_saved, 0};
  return result;
}

bool SavedProgress::SetInts(std::initializer_list<std::pair<std::string_view, int>> values) {
  return hs::Prefs::shared().set_ints(std::span(values.begin(), values.size()));
}
