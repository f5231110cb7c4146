#pragma once
// The player's progress that outlives the process, as the game uses it: integer values
// under fixed keys in the persistent store. Every read and write goes straight to the
// store at the moment of use, so two readers in one frame always agree.
//
// A fresh installation reads every key as 0: mission 0 open, no coins, only rifle 0
// owned, character 0, consent not given. Nothing in the game deletes a key.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class SavedProgress {
 public:
  // Highest mission index the player may start (missions 0..value are open).
  static constexpr std::string_view Unlocked = "Unlocked";
  // The coin balance: +300 per head shot, +500 per body shot, minus rifle prices.
  static constexpr std::string_view Coins = "Coins";
  // Chosen player character, 0 or 1.
  static constexpr std::string_view Selection = "Selection";
  // Mission the main menu resumes from.
  static constexpr std::string_view CurrentMission = "CurrentMission";
  // 1 once the player accepted the consent panel.
  static constexpr std::string_view GDPRConsentAd = "GDPRConsentAd";
  // Average frame rate measured on this device (0 until measured).
  static constexpr std::string_view GM_FPS_D = "GM_FPS_D";
  // Look speed through the scope, in percent of the rifle's own (0: never set, 100 %).
  static constexpr std::string_view ZoomSensitivity = "ZoomSensitivity";
  static constexpr int ZoomSensitivityMin = 25, ZoomSensitivityMax = 200;
  // The stored look speed through the scope as a factor (1 when never set).
  static float ZoomSensitivityScale();
  // "Gun1" … "Gun9": 1 once rifle N is bought (rifle 0 is always owned).
  static constexpr int FirstGunKey = 1;
  static constexpr int LastGunKey = 9;
  static std::string GunKey(int rifle);

  // Every key reads 0 until it is written.
  static constexpr int Default = 0;
  // "Unlocked" reaches the mission count when the last mission is completed.
  static constexpr int MostUnlocked = 30;

  // The values a key can soundly hold. A value outside reads as the nearest end, or as
  // `outside` where one is given (a rifle is bought only when its flag is exactly 1).
  struct Range {
    int lowest;
    int highest;
    std::optional<int> outside = std::nullopt;
  };
  static Range RangeOf(std::string_view key);

  static int GetInt(std::string_view key, int defaultValue);
  static int GetInt(std::string_view key);
  // Returns false when the value could not be stored (the previous one stays).
  static bool SetInt(std::string_view key, int value);
  // Adds `delta` in one step of the store, clamped to the key's range: coins never wrap
  // and never go below 0. When the current value cannot be read nothing is written and
  // false is returned.
  static bool AddInt(std::string_view key, int delta);
  // Replaces the key's value by `next(current)` in one step of the store (the new value is
  // kept in the key's range; nothing is written when it equals what is stored). The value
  // now stored, or empty when the store could not be read or written.
  static std::optional<int> UpdateInt(std::string_view key, const std::function<int(int)>& next);

  // A purchase of the item under `key` (a rifle flag) for `price` coins, checked and
  // written in one step: the balance is read, and the coins and the flag are written
  // together or not at all.
  enum class Purchase { bought, too_few_coins, already_owned, not_saved };
  struct PurchaseResult {
    Purchase outcome = Purchase::not_saved;
    int balance = 0;  // the balance after the purchase (or as it stands when refused)
  };
  static PurchaseResult Buy(std::string_view key, int price);
  // Writes every pair or none: a purchase takes the coins and grants the rifle together.
  static bool SetInts(std::initializer_list<std::pair<std::string_view, int>> values);
};
