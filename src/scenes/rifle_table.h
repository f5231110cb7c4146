#pragma once
// The six rifles as the designers write them in assets/rifles.txt: scope levels, fire rate,
// cool-down, bolt timing, magazine and reserve, kick, spread, the shot sound and the lengths
// of the clips "Idle", "Shoot", "Reload" and "Bolt".
#include <string>
#include <string_view>
#include <vector>

#include "kits/action_camera.h"
#include "platform/services/files.h"

namespace scenes {

struct RifleEntry {
  std::string name;
  std::vector<float> zoom;  // field of view per scope level
  float fire_rate = 0.2f;
  float cooldown = 0.8f;
  float bolt_time = 0.35f;
  int clip_size = 30;
  int ammo_pack = 90;
  bool infinite_ammo = true;
  float kick = 10.0f;
  int spread = 0;
  std::string fire_sound;
  float idle_length = 1, shoot_length = 0.3f, reload_length = 1.5f, bolt_length = 0.6f;
  int damage = 10;  // what one round does to an animal's hit points before the zone's multiple
  // The round's flight: 0 for either keeps the bullet's standard straight 790 m/s flight.
  float muzzle_velocity = 0;        // m/s
  float ballistic_coefficient = 0;  // G1

  static constexpr float kZeroRange = 100.0f;  // every rifle's sight is zeroed here
  static constexpr float kGravity = 9.81f;
  // How this rifle's round flies (falling under the world's gravity and slowed by the air), or
  // the bullet's standard straight flight when the table gives no velocity.
  hs::Ballistics flight() const;
};

class RifleTable {
 public:
  static constexpr int kRifleCount = 6;
  static constexpr std::string_view kFileName = "rifles.txt";

  static hs::FileResult<RifleTable> Load(std::string_view file = kFileName);
  // One rifle per line, fields split by '|', '#' lines and blank lines skipped; the error
  // names the line.
  static hs::FileResult<RifleTable> Parse(std::string_view text);
  // The table of this run, read on first use; an unreadable table is logged once and
  // leaves this empty.
  static const RifleTable& Shared();

  int size() const { return static_cast<int>(rifles_.size()); }
  const RifleEntry& at(int rifle) const { return rifles_.at(static_cast<size_t>(rifle)); }

 private:
  std::vector<RifleEntry> rifles_;
};

}  // namespace scenes
