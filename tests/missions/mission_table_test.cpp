/*
 * Checks the mission table from both sides: the shipped data must agree with itself, and broken
 * text must be refused. The first test loads the real table and compares each kill target with the
 * number word in its title, along with animal count and time. The second feeds Parse small faulty
 * texts and looks for a telling part of each error.
 */
#include <gtest/gtest.h>

#include "core/MissionTable.h"

namespace {

// The kill target is the number word of the mission title.
int number_word(const std::string& title) {
  static const char* words[] = {"ONE", "TWO",   "THREE", "FOUR", "FIVE",
                                "SIX", "SEVEN", "EIGHT", "NINE", "TEN"};
  // The spaces on both sides make this a whole-word match, so "TEN" is not found inside a longer
  // word.
  for (int i = 0; i < 10; ++i)
    if (title.find(std::string(" ") + words[i] + " ") != std::string::npos) return i + 1;
  return -1;
}

TEST(MissionTable, ShippedTableMatchesItsTitles) {
  auto loaded = MissionTable::Load();
  ASSERT_TRUE(loaded) << loaded.error;
  const MissionTable& t = loaded.value;
  ASSERT_EQ(t.size(), MissionTable::kMissionCount);
  for (int L = 0; L < t.size(); ++L) {
    const MissionEntry& m = t.at(L);
    EXPECT_EQ(m.kills, number_word(m.Animalname)) << "mission " << L;
    // More animals than the target may be placed, but fewer would make the mission impossible to
    // win.
    EXPECT_GE(m.TargetCount, m.kills) << "mission " << L;
    // At least half a minute per animal, however hard the mission.
    EXPECT_GE(m.TimeCount, 30.0f * m.kills) << "mission " << L;
  }
  EXPECT_EQ(t.at(0).TimeCount, 120.0f);
  EXPECT_EQ(t.at(12).WithIn, "  HIPPOPOTAMUS  With In ");
}

TEST(MissionTable, RejectsBrokenLinesWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"0 | 1 | 3 | 120 | gazelle | \"A \" \n", "expected 7 fields"},
      {"# c\n0 | 1 | 3 | 120 | gazelle | \"A \" | \"B\n", "line 2: unbalanced quotes"},
      {"0 | 2 | 1 | 120 | deer | \"A\" | \"B\"\n", "targets must be"},
      {"0 | 1 | 1 | 0 | deer | \"A\" | \"B\"\n", "seconds must be"},
      {"1 | 1 | 1 | 9 | deer | \"A\" | \"B\"\n", "out of order"},
      {"0 | 1 | 1 | 9 | deer | A | \"B\"\n", "double quotes"},
      {"0 | 1 | 1 | 9 | deer | \"A\" | \"B\"\n", "expected 30 missions, found 1"},
  };
  // The last case is a well-formed line and fails only because the table is too short.
  for (const Case& c : cases) {
    auto r = MissionTable::Parse(c.text);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.text << " -> " << r.error;
  }
}

}  // namespace
