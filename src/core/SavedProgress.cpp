#include "core/SavedProgress.h"

#include <limits>
#include <optional>
#include <span>

#include "platform/services/prefs.h"

std::string SavedProgress::GunKey(int rifle) {
  return "Gun" + std::to_string(rifle);
}

int SavedProgress::GetInt(std::string_view key, int defaultValue) {
  return hs::Prefs::shared().get_int(key, defaultValue);
}

int SavedProgress::GetInt(std::string_view key) {
  return GetInt(key, Default);
}

bool SavedProgress::SetInt(std::string_view key, int value) {
  return hs::Prefs::shared().set_int(key, value);
}

bool SavedProgress::AddInt(std::string_view key, int delta) {
  // Adding to a default that stands in for an unreadable value would overwrite the
  // player's real balance.
  std::optional<int> current = hs::Prefs::shared().try_get_int(key, Default);
  if (!current) return false;
  long long sum = static_cast<long long>(*current) + delta;
  if (sum > std::numeric_limits<int>::max()) sum = std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) sum = std::numeric_limits<int>::min();
  return SetInt(key, static_cast<int>(sum));
}

bool SavedProgress::SetInts(std::initializer_list<std::pair<std::string_view, int>> values) {
  return hs::Prefs::shared().set_ints(std::span(values.begin(), values.size()));
}
