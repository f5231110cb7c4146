// The designer tables (missions, rifles) are text files a designer edits by hand: any
// bytes must parse to a table whose every value the game can use, or to a reason that
// names the line and quotes no more than a short prefix.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/MissionTable.h"
#include "core/TableText.h"
#include "fuzz_check.h"
#include "scenes/rifle_table.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!hs::split_lines(text, "table", table_text::kTableLimits)) return 0;

  const auto missions = MissionTable::Parse(text);
  if (!missions) {
    check(missions.error.size() < 400);
  } else {
    check(missions.value.size() == MissionTable::kMissionCount);
    for (const MissionEntry& m : missions.value.missions()) {
      check(m.kills >= 0 && m.TargetCount >= m.kills && m.TimeCount > 0);
      check(!m.animal.empty());
    }
  }
  const auto rifles = scenes::RifleTable::Parse(text);
  if (!rifles) {
    check(rifles.error.size() < 400);
  } else {
    check(rifles.value.size() == scenes::RifleTable::kRifleCount);
  }
  return 0;
}
