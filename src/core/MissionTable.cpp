/*
 * Turns the mission text into a checked table and serves it to the game. Text goes line by line
 * through split_fields, then through number and range checks, and a row is stored only after
 * passing them all. The first bad line ends the parse with an error, so a caller gets a full table
 * or none. Shared keeps one result for the run, and the column helpers copy from it.
 */
#include "core/MissionTable.h"

#include "core/TableText.h"

namespace {

using table_text::number;
using table_text::trim;

// Splits at '|' outside double quotes. Quoted fields lose their quotes and keep every
// space inside them; `quoted` says which fields were quoted.
bool split_fields(std::string_view line, std::vector<std::string>& fields, std::vector<bool>& quoted) {
  // Each pass takes one field: 3 | "A|B" gives 3 unquoted and A|B quoted. A quote inside a field
  // has no escape; it closes the field.
  size_t pos = 0;
  while (true) {
    size_t end = pos;
    while (end < line.size() && line[end] != '|' && line[end] != '"') ++end;
    std::string_view before = trim(line.substr(pos, end - pos));
    if (end < line.size() && line[end] == '"') {
      // Only blanks may stand between a bar and an opening quote, or between a closing quote and
      // the next bar.
      if (!before.empty()) return false;
      size_t close = line.find('"', end + 1);
      if (close == std::string_view::npos) return false;
      fields.emplace_back(line.substr(end + 1, close - end - 1));
      quoted.push_back(true);
      size_t bar = line.find('|', close + 1);
      std::string_view after = trim(line.substr(close + 1, bar == std::string_view::npos ? bar : bar - close - 1));
      if (!after.empty()) return false;
      if (bar == std::string_view::npos) return true;
      pos = bar + 1;
      continue;
    }
    fields.emplace_back(before);
    quoted.push_back(false);
    // Tested after the push, so a line ending in a bar yields one last empty field, which then
    // counts toward the seven.
    if (end >= line.size()) return true;
    pos = end + 1;
  }
}

}  // namespace

hs::FileResult<MissionTable> MissionTable::Parse(std::string_view text) {
  using Result = hs::FileResult<MissionTable>;
  MissionTable table;
  int line_no = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = trim(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    // Counted before blank and '#' lines are skipped, so errors give the line's place in the whole
    // text.
    ++line_no;
    if (line.empty() || line.front() == '#') continue;

    auto fail = [&](const std::string& why) {
      return Result::failure("line " + std::to_string(line_no) + ": " + why);
    };
    std::vector<std::string> f;
    std::vector<bool> quoted;
    if (!split_fields(line, f, quoted)) return fail("unbalanced quotes");
    // Must come before the lines below, which index f and quoted up to 6 unchecked.
    if (f.size() != 7) return fail("expected 7 fields, found " + std::to_string(f.size()));
    if (!quoted[5] || !quoted[6]) return fail("title and within must be in double quotes");

    auto index = number<int>(f[0]);
    auto kills = number<int>(f[1]);
    auto targets = number<int>(f[2]);
    auto seconds = number<float>(f[3]);
    // The index must equal the rows stored so far, so a gap, duplicate or swap fails and at(n) is
    // the row written as n.
    if (!index || *index != table.size())
      return fail("mission " + hs::quote_input(f[0]) + " out of order, expected " + std::to_string(table.size()));
    if (!kills || *kills < 0) return fail("kills must be a whole number >= 0");
    if (!targets || *targets < *kills) return fail("targets must be a whole number >= kills");
    // Negated so that NaN, which from_chars can read, is refused along with zero and negatives.
    if (!seconds || !(*seconds > 0)) return fail("seconds must be a number > 0");
    if (f[4].empty()) return fail("animal is empty");
    table.missions_.push_back({*kills, *targets, *seconds, f[4], f[5], f[6]});
  }
  if (table.size() != kMissionCount)
    return Result::failure("expected " + std::to_string(kMissionCount) + " missions, found " +
                           std::to_string(table.size()));
  return Result::success(std::move(table));
}

hs::FileResult<MissionTable> MissionTable::Load(std::string_view file) {
  return table_text::Load<MissionTable>(file);
}

// A failed load is kept too: the static is initialised once, so later calls get the same empty
// table without another read.
const MissionTable& MissionTable::Shared() {
  // The table is designer data shipped with the game; it does not change during a run.
  static const MissionTable table = table_text::LoadOrEmpty<MissionTable>("mission table");
  return table;
}

// The strict comparison keeps the earlier of equals: counts 4, 9, 9 give 1.
int MissionTable::MostAnimals() const {
  int best = 0;
  for (int L = 0; L < size(); ++L)
    if (at(L).TargetCount > at(best).TargetCount) best = L;
  return best;
}

std::vector<int> MissionTable::Kills() const {
  std::vector<int> out;
  for (auto& m : missions_) out.push_back(m.kills);
  return out;
}

std::vector<int> MissionTable::TargetCounts() const {
  std::vector<int> out;
  for (auto& m : missions_) out.push_back(m.TargetCount);
  return out;
}

std::vector<float> MissionTable::TimeCounts() const {
  std::vector<float> out;
  for (auto& m : missions_) out.push_back(m.TimeCount);
  return out;
}
