#include "platform/ui/rich_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/core/run_state.h"

namespace {

using hs::parse_rich_text;
using hs::RichRun;
using Runs = std::vector<RichRun>;

class RichText : public ::testing::Test {
 protected:
  void SetUp() override { hs::reset_run_state(); }
};

TEST_F(RichText, TagsSetSizesAndNest) {
  EXPECT_EQ(parse_rich_text("HUNT SIX LION", 20), (Runs{{"HUNT SIX LION", 20}}));
  EXPECT_EQ(parse_rich_text("<size=35>HEAD</size> SHOT", 20), (Runs{{"HEAD", 35}, {" SHOT", 20}}));
  EXPECT_EQ(parse_rich_text("a<size=10>b<size=30>c</size>d</size>e", 20),
            (Runs{{"a", 20}, {"b", 10}, {"c", 30}, {"d", 10}, {"e", 20}}));
  // A tag of the base size merges with its surroundings; empty tags leave nothing.
  EXPECT_EQ(parse_rich_text("x<size=20>y</size>z<size=9></size>", 20), (Runs{{"xyz", 20}}));
  EXPECT_TRUE(parse_rich_text("", 20).empty());
}

TEST_F(RichText, MalformedOrUnpairedTagsAreText) {
  EXPECT_EQ(parse_rich_text("<size=35>open", 20), (Runs{{"<size=35>open", 20}}));
  EXPECT_EQ(parse_rich_text("close</size>", 20), (Runs{{"close</size>", 20}}));
  for (const char* text :
       {"<size=>x</size>", "<size=abc>x</size>", "<size=0>x</size>", "<size=-5>x</size>",
        "<size=1001>x</size>", "<size=99999999999999999999>x</size>", "<size=35 x</size>",
        "<SIZE=35>x</size>", "<size=3.5>x</size>", "<size=35", "<", "</size"}) {
    EXPECT_EQ(parse_rich_text(text, 20), (Runs{{text, 20}})) << text;
  }
  // The outer tag has no partner: it stays text, the inner pair still applies.
  EXPECT_EQ(parse_rich_text("<size=10>a<size=30>b</size>", 20),
            (Runs{{"<size=10>a", 20}, {"b", 30}}));
  EXPECT_EQ(parse_rich_text("<size=30>b</size></size>", 20), (Runs{{"b", 30}, {"</size>", 20}}));
  EXPECT_EQ(hs::strip_rich_text("<size=35>+300</size> coins <b>"), "+300 coins <b>");
}

// Random mixes of tag fragments: whatever the input, runs are non-empty, neighbours
// differ in size, sizes are the base or a tag's, and stripping never grows the text.
TEST_F(RichText, SurvivesRandomTagSoup) {
  const std::vector<std::string> pieces = {"<size=", "</size>", "<size=35>", "<size=1000>",
                                           ">",      "<",       "35",        "</",
                                           "a",      "\xff",    "<size=9>",  "</size"};
  std::mt19937 rng(1234);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int count = static_cast<int>(rng() % 40);
    for (int i = 0; i < count; ++i) text += pieces[rng() % pieces.size()];
    const Runs runs = parse_rich_text(text, 17);
    std::string joined;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      ASSERT_FALSE(runs[i].text.empty()) << text;
      ASSERT_TRUE(runs[i].size == 17 || runs[i].size == 35 || runs[i].size == 1000 ||
                  runs[i].size == 9)
          << text;
      if (i > 0) {
        ASSERT_NE(runs[i].size, runs[i - 1].size) << text;
      }
      joined += runs[i].text;
    }
    ASSERT_LE(joined.size(), text.size());
    ASSERT_EQ(joined, hs::strip_rich_text(text));
  }
}

}  // namespace
