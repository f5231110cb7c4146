/*
 * Reads the rifle table's text into entries and derives each round's flight from them. Parse takes
 * one line at a time, splits it into fields, checks the rifle's number, then lets ReadHandling and
 * ReadRound check and store the rest. The two readers return an error text, empty on success, and
 * Parse puts the line number in front. The first fault ends the parse with a failure, so a caller
 * gets a complete table of six or none. Shared keeps one table for the whole run.
 */
#include "scenes/rifle_table.h"

#include "core/TableText.h"

namespace scenes {
namespace {

using table_text::number;

// Copies the trimmed view into a string of its own, so the fields do not point into the text being
// parsed.
std::string trim(std::string_view s) {
  return std::string(table_text::trim(s));
}

// Empty fields are kept: "a||b" gives three parts, and a separator at the end of a line adds an
// empty last one. The result therefore has at least one part, and a stray separator shows up in
// Parse's field count.
std::vector<std::string> split(std::string_view s, char sep) {
  std::vector<std::string> out;
  while (true) {
    size_t at = s.find(sep);
    out.push_back(trim(s.substr(0, at)));
    if (at == std::string_view::npos) return out;
    s.remove_prefix(at + 1);
  }
}

std::optional<std::vector<float>> numbers(const std::string& s) {
  std::vector<float> out;
  for (const std::string& part : split(s, ',')) {
    // One bad entry rejects the whole list. Written as not greater than zero, the test also turns
    // away NaN, which would pass a check for zero or less.
    auto v = number<float>(part);
    if (!v || !(*v > 0)) return std::nullopt;
    out.push_back(*v);
  }
  return out;
}

// The scope, the rate, the bolt, the magazine, the recoil and the clips (fields 2 to 12);
// returns what is wrong, empty when all is well.
std::string ReadHandling(const std::vector<std::string>& f, RifleEntry& r) {
  // Indexes up to field 12 without a check; Parse has already made sure there are at least 13
  // fields.
  auto zoom = numbers(f[2]);
  if (!zoom || zoom->size() < 2 || zoom->size() > 4)
    return "zoom must list 2 to 4 fields of view > 0";
  // Stored before the later fields are checked, so an entry may be half filled when an error is
  // returned. Parse then drops it.
  r.zoom = *zoom;
  auto rate = number<float>(f[3]), cooldown = number<float>(f[4]), bolt = number<float>(f[5]);
  auto clip = number<int>(f[6]), reserve = number<int>(f[7]);
  auto kick = number<float>(f[9]);
  auto spread = number<int>(f[10]);
  if (!rate || *rate < 0 || !cooldown || *cooldown < 0) return "rate and cooldown must be >= 0";
  if (!bolt || *bolt <= 0 || *bolt >= 0.9f) return "bolt must lie between 0 and 0.9";
  if (!clip || *clip < 1 || !reserve || *reserve < 0) return "clip must be >= 1, reserve >= 0";
  if (f[8] != "yes" && f[8] != "no") return "endless must be yes or no";
  if (!kick || !spread || *spread < 0) return "kick must be a number, spread >= 0";
  auto clips = numbers(f[12]);
  if (!clips || clips->size() != 4) return "clips must give 4 lengths > 0";
  r.fire_rate = *rate;
  r.cooldown = *cooldown;
  r.bolt_time = *bolt;
  r.clip_size = *clip;
  r.ammo_pack = *reserve;
  r.infinite_ammo = f[8] == "yes";
  r.kick = *kick;
  r.spread = *spread;
  r.fire_sound = f[11];
  // The order in the file is idle, shoot, reload, bolt.
  r.idle_length = (*clips)[0];
  r.shoot_length = (*clips)[1];
  r.reload_length = (*clips)[2];
  r.bolt_length = (*clips)[3];
  return {};
}

// The round: its damage (field 13) and its flight (14 and 15), where the line has them.
std::string ReadRound(const std::vector<std::string>& f, RifleEntry& r) {
  // With 13 fields neither block runs and the entry keeps its default damage of 10 and a velocity
  // of 0, which flight() takes as the standard flight.
  if (f.size() >= 14) {
    auto damage = number<int>(f[13]);
    if (!damage || *damage < 1) return "damage must be a whole number >= 1";
    r.damage = *damage;
  }
  // Velocity and coefficient come as a pair; Parse refuses a line of 15 fields, so one cannot be
  // given without the other.
  if (f.size() == 16) {
    auto velocity = number<float>(f[14]), bc = number<float>(f[15]);
    if (!velocity || *velocity < 100 || *velocity > 2000) return "velocity must be 100 to 2000 m/s";
    if (!bc || *bc <= 0 || *bc > 2) return "bc must lie above 0 and at most 2";
    r.muzzle_velocity = *velocity;
    r.ballistic_coefficient = *bc;
  }
  return {};
}

}  // namespace

hs::FileResult<RifleTable> RifleTable::Parse(std::string_view text) {
  using Result = hs::FileResult<RifleTable>;
  RifleTable table;
  int line_no = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string line = trim(text.substr(0, nl));
    // The last line may lack a newline. The rest is then set to empty, which ends the loop.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    // Counted before blank and '#' lines are skipped, so the number in an error matches the line
    // in a text editor.
    ++line_no;
    if (line.empty() || line.front() == '#') continue;
    auto fail = [&](const std::string& why) {
      return Result::failure("line " + std::to_string(line_no) + ": " + why);
    };
    std::vector<std::string> f = split(line, '|');
    // The damage and flight columns came later; a line without them keeps the bullet's
    // standard damage and flight.
    if (f.size() != 13 && f.size() != 14 && f.size() != 16)
      return fail("expected 13, 14 or 16 fields, found " + std::to_string(f.size()));
    auto index = number<int>(f[0]);
    // The number must equal the count of rifles read so far: the third rifle has to be 2. This
    // catches gaps, repeats and swapped lines, and makes the written number the index that at()
    // takes.
    if (!index || *index != table.size())
      return fail("rifle " + hs::quote_input(f[0]) + " out of order, expected " +
                  std::to_string(table.size()));
    RifleEntry r;
    r.name = f[1];
    std::string why = ReadHandling(f, r);
    // The round is read only when the handling was accepted, so the first fault found is the one
    // reported.
    if (why.empty()) why = ReadRound(f, r);
    if (!why.empty()) return fail(why);
    table.rifles_.push_back(std::move(r));
  }
  // Catches a table that is too short, an empty one included, as well as one with extra rifles.
  if (table.size() != kRifleCount)
    return Result::failure("expected " + std::to_string(kRifleCount) + " rifles, found " +
                           std::to_string(table.size()));
  return Result::success(std::move(table));
}

hs::Ballistics RifleEntry::flight() const {
  hs::Ballistics b;
  // Returns the default ballistics untouched, and the coefficient is not looked at.
  if (muzzle_velocity <= 0) return b;
  b.muzzle_velocity = muzzle_velocity;
  // For a parsed entry the coefficient is above 0 here, since ReadRound sets it together with the
  // velocity.
  b.drag = hs::Ballistics::drag_of(ballistic_coefficient);
  b.gravity = kGravity;
  b.zero_range = kZeroRange;
  return b;
}

hs::FileResult<RifleTable> RifleTable::Load(std::string_view file) {
  return table_text::Load<RifleTable>(file);
}

const RifleTable& RifleTable::Shared() {
  // A local static is filled once, on the first call, even if threads race for it. Changes to the
  // file show only after a restart. After a failed load the table is empty and at() throws, so
  // check size() first.
  static const RifleTable table = table_text::LoadOrEmpty<RifleTable>("rifle table");
  return table;
}

}  // namespace scenes
