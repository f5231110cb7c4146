// The rifle table: six distinct rifles from assets/rifles.txt, and errors that name the line.
#include "scenes/rifle_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Loads the shipped rifle table and checks its size, ranges and variety, then feeds small texts to
// the parser and checks that it refuses them with a useful message. Both ways in return a result
// that tests as true on success and otherwise carries an error text.
TEST(RifleTableTest, ShipsSixDistinctRifles) {
  auto loaded = scenes::RifleTable::Load();
  ASSERT_TRUE(loaded) << loaded.error;
  const scenes::RifleTable& t = loaded.value;
  ASSERT_EQ(t.size(), scenes::RifleTable::kRifleCount);
  std::set<std::string> looks;
  for (int i = 0; i < t.size(); ++i) {
    const scenes::RifleEntry& r = t.at(i);
    EXPECT_GE(r.zoom.size(), 2u);
    EXPECT_LE(r.zoom.size(), 4u);
    EXPECT_GT(r.bolt_length, 0);
    // The separators keep neighbouring numbers apart: 1 and 12 would otherwise read the same as 11
    // and 2. Only the number of zoom levels goes in, so rifles differing just in the levels
    // themselves count as equal.
    looks.insert(std::to_string(r.zoom.size()) + "/" + std::to_string(r.fire_rate) + "/" +
                 std::to_string(r.cooldown) + "/" + std::to_string(r.clip_size) + "/" +
                 std::to_string(r.kick));
  }
  EXPECT_EQ(looks.size(), 6u) << "two rifles share their values";
}

TEST(RifleTableTest, ErrorsNameTheLine) {
  // A valid row; each case below spoils one field of it.
  const std::string good =
      "0 | A | 30,15 | 0.2 | 0.8 | 0.35 | 5 | 90 | yes | 10 | 0 | shot | 1,0.3,1.5,0.6\n";
  struct Case {
    std::string line;
    std::string error;
  } cases[] = {
      {"0 | A | 30 | 0.2 | 0.8 | 0.35 | 5 | 90 | yes | 10 | 0 | shot | 1,0.3,1.5,0.6", "zoom"},
      {"0 | A | 30,15 | 0.2 | 0.8 | 0.95 | 5 | 90 | yes | 10 | 0 | shot | 1,0.3,1.5,0.6", "bolt"},
      {"0 | A | 30,15 | 0.2 | 0.8 | 0.35 | 0 | 90 | yes | 10 | 0 | shot | 1,0.3,1.5,0.6", "clip"},
      {"0 | A | 30,15 | 0.2 | 0.8 | 0.35 | 5 | 90 | maybe | 10 | 0 | shot | 1,0.3,1.5,0.6",
       "endless"},
      {"0 | A | 30,15 | 0.2 | 0.8 | 0.35 | 5 | 90 | yes | 10 | 0 | shot | 1,0.3,1.5", "clips"},
      {"1 | A | 30,15 | 0.2 | 0.8 | 0.35 | 5 | 90 | yes | 10 | 0 | shot | 1,0.3,1.5,0.6", "order"},
  };
  for (const Case& c : cases) {
    auto parsed = scenes::RifleTable::Parse("# header\n" + c.line + "\n");
    ASSERT_FALSE(parsed) << c.line;
    EXPECT_NE(parsed.error.find("line 2"), std::string::npos) << parsed.error;
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
  }
  // The row itself is accepted, so the complaint is about having one rifle instead of six.
  auto short_table = scenes::RifleTable::Parse(good);
  ASSERT_FALSE(short_table);
  EXPECT_NE(short_table.error.find("expected 6 rifles"), std::string::npos);
}

}  // namespace
