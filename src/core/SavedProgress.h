#pragma once
// The player's progress that outlives the process, as the game uses it: integer values
// under fixed keys in the persistent store. Every read and write goes straight to the
// store at the moment of use, so two readers in one frame always agree.
//
// A fresh installation reads every key as 0: mission 0 open, no coins, only rifle 0
// owned, character 0, consent not given. Nothing in the game deletes a key.
#include <initializer_list>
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
  // "Gun1" … "Gun9": 1 once rifle N is bought (rifle 0 is always owned).
  static constexpr int FirstGunKey = 1;
  static constexpr int LastGunKey = 9;
  static std::string GunKey(int rifle);

  // Every key reads 0 until it is written.
  static constexpr int Default = 0;

  static int GetInt(std::string_view key, int defaultValue);
  static int GetInt(std::string_view key);
  // Returns false when the value could not be stored (the previous one stays).
  static bool SetInt(std::string_view key, int value);
  // Read-modify-write in one step, clamped to the integer range: coins never wrap. When
  // the current value cannot be read nothing is written and false is returned.
  static bool AddInt(std::string_view key, int delta);
  // Writes every pair or none: a purchase takes the coins and grants the rifle together.
  static bool SetInts(std::initializer_list<std::pair<std::string_view, int>> values);
};
