// The briefing and the title of every mission, against the texts as the game has always
// written them (spaces included).
#include <gtest/gtest.h>

#include "core/MissionTable.h"
#include "core/NumberText.h"
#include "missions/gameplay_fixture.h"

namespace {

// Checks mission texts twice: first against a fixed list of expected strings, then as they appear
// on the loaded gameplay scene. The list test compares the shared mission table's title and the
// text that BriefingText builds on request. The scene tests load one mission at a time and read
// the panel's text objects, so they also cover the step that copies the text to the screen. Number
// formatting, which the briefings depend on, is tested alone at the end.
struct Row {
  int L;
  const char* hunt;
  const char* within;
};

// Spacing is part of the expected text, so it must not be tidied. Row 8 has no space before
// LEOPARD, which puts the name directly against the kill count, and row 12 has two spaces before
// its name.
const Row kRows[] = {
    {0, "HUNT ONE GAZELL ", " GAZELL With In "},
    {1, "HUNT TWO DEER ", " DEER  With In "},
    {2, "HUNT THREE RABBIT ", " RABBIT  With In "},
    {3, "HUNT FOUR WILD WOLF ", " WILD WOLF  With In "},
    {4, "HUNT FIVE HYENA ", " HYENA  With In "},
    {5, "HUNT SIX LION ", " LION  With In "},
    {6, "HUNT SIX LIONESS ", " LIONESS  With In "},
    {7, "HUNT SEVEN WHITE TIGER ", " WHITE TIGER  With In "},
    {8, "HUNT SEVEN LEOPARD ", "LEOPARD  With In "},
    {9, "HUNT EIGHT GIRAFFE  ", " GIRAFFE  With In "},
    {10, "HUNT EIGHT DROMADER ", " DROMADER  With In "},
    {11, "HUNT NINE ELEPHANT ", " ELEPHANT  With In "},
    {12, "HUNT NINE HIPPOPOTAMUS ", "  HIPPOPOTAMUS  With In "},
    {13, "HUNT TEN RHINOCEROS ", " RHINOCEROS  With In "},
    {14, "HUNT TEN FOX ", " FOX  With In "},
    {15, "HUNT EIGHT STAG ", " STAG  With In "},
    {16, "HUNT EIGHT BEARS ", " BEARS  With In "},
    {17, "HUNT SEVEN ZEBRAS ", " ZEBRAS  With In "},
    {18, "HUNT SEVEN GORRILLAS ", " GORRILLAS  With In "},
    {19, "HUNT SIX BOAR ", " BOAR  With In "},
    {20, "HUNT SIX LEOPARD ", " LEOPARD  With In "},
    {21, "HUNT SEVEN TIGER ", " TIGER  With In "},
    {22, "HUNT SEVEN RHINOCEROS ", " RHINOCEROS  With In "},
    {23, "HUNT EIGHT HYENA ", " HYENA  With In "},
    {24, "HUNT EIGHT ELEPHANT ", " ELEPHANT  With In "},
    {25, "HUNT NINE WILD WOLF ", " WILD WOLF  With In "},
    {26, "kill NINE HIPPOPOTAMUS ", " HIPPOPOTAMUS  With In "},
    {27, "HUNT TEN BEER ", " BEER  With In "},
    {28, "HUNT TEN FOX ", " FOX  With In "},
    {29, "HUNT TEN CHIMPANZEE ", " CHIMPANZEE  With In "},
};

class BriefingTest : public hs_test::GameplayTest {};

TEST_F(BriefingTest, EveryMissionBriefsWithItsTableTexts) {
  load(0);
  const MissionTable& table = MissionTable::Shared();
  ASSERT_EQ(table.size(), 30);
  for (const Row& r : kRows) {
    const MissionEntry& m = table.at(r.L);
    EXPECT_EQ(m.Animalname, r.hunt) << "mission " << r.L;
    // Mission 26 alone briefs with "Kill", while its title in the list starts with a lower-case
    // "kill".
    std::string prefix = r.L == 26 ? "Kill  " : "HUNT  ";
    // For mission 0 the parts are "HUNT  ", 1, " GAZELL With In ", 120 and " Seconds", which join
    // to "HUNT  1 GAZELL With In 120 Seconds".
    EXPECT_EQ(hud().BriefingText(r.L),
              prefix + std::to_string(m.kills) + r.within + NumberText(m.TimeCount) + " Seconds")
        << "mission " << r.L;
  }
}

TEST_F(BriefingTest, SceneShowsTheBriefingAndTitleOfTheChosenMission) {
  load(0);
  EXPECT_EQ(hud().ObjectiveText->text, "HUNT  1 GAZELL With In 120 Seconds");
  EXPECT_EQ(hud().Animalname->text, "HUNT ONE GAZELL ");
  EXPECT_TRUE(shown(hud().ObjectivePanel));

  load(26);
  // A result of 0 from rfind means the text begins with this string; the seconds after it are left
  // unchecked.
  EXPECT_EQ(hud().ObjectiveText->text.rfind("Kill  9 HIPPOPOTAMUS  With In ", 0), 0u)
      << hud().ObjectiveText->text;
  // Missions 14 and 28 share their wording, so equal briefings also require the same kill count
  // and time.
  load(14);
  std::string fourteen = hud().ObjectiveText->text;
  load(28);
  EXPECT_EQ(hud().ObjectiveText->text, fourteen);
}

TEST_F(BriefingTest, MissionOutsideTheTableSetsNoText) {
  // The table ends at index 29, so 40 must leave the text empty and log the missing count.
  load(40);
  EXPECT_EQ(hud().ObjectiveText->text, "");
  EXPECT_GE(log.count_containing("no target count for mission 40"), 1);
}

TEST(NumberText, WritesPlainShortestDecimals) {
  EXPECT_EQ(NumberText(120.0f), "120");
  EXPECT_EQ(NumberText(99.5f), "99.5");
  // Eight digits show that large values are neither rounded to six digits nor written with an
  // exponent.
  EXPECT_EQ(NumberText(12345678.0f), "12345678");
  EXPECT_EQ(NumberText(0.25f), "0.25");
}

}  // namespace
