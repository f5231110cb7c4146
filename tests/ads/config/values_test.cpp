// Value rules of configuration attributes, house-ad links and the order-list table.
#include <gtest/gtest.h>

#include "ads/config/AdConfigValues.h"
#include "ads/config/ReaderXMLController.h"
#include "platform/core/run_state.h"

namespace {

// Checks the small text rules of the configuration with tables of inputs and results, then the
// shared table that holds the order lists. The text functions keep no state. The order-list table
// is static and lives for a whole run, so its tests call reset_run_state themselves, having no
// fixture to do it.
TEST(AdConfigValues, FlagIsTrueWhenItHoldsAT) {
  // One letter t in either case, anywhere in the text, is enough, so "not" counts as true while
  // "yes" and "1" don't.
  const struct {
    const char* value;
    bool expected;
  } cases[] = {{"true", true}, {"True", true},   {"t", true}, {"T", true},    {"not", true},
               {"no", false},  {"false", false}, {"", false}, {"yes", false}, {"1", false}};
  for (const auto& c : cases) EXPECT_EQ(adconfig::is_flag_true(c.value), c.expected) << c.value;
}

// Every comma separates, so the number of tokens is the number of commas plus one, and empty text
// gives one empty token. Blanks are kept, which is why " fb" later matches no network name.
TEST(AdConfigValues, ListsKeepBlanksAndEmptyTokens) {
  using V = std::vector<std::string>;
  const struct {
    const char* text;
    V tokens;
  } cases[] = {
      {"admob,fb", {"admob", "fb"}},
      {"admob, fb", {"admob", " fb"}},
      {"admob,,fb", {"admob", "", "fb"}},
      {"admob,", {"admob", ""}},
      {"", {""}},
      {"single", {"single"}},
      {",", {"", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(adconfig::split_list(c.text), c.tokens) << c.text;
}

TEST(AdConfigValues, HouseAdLinkNamesPackageAndDownloadAddress) {
  const struct {
    const char* link;
    std::optional<std::string> package;
    std::optional<std::string> address;
  } cases[] = {
      {"https://host/pics/com.studio.game.png?dl=1", "com.studio.game",
       "https://host/pics/com.studio.game.png?dl=1"},
      {"https://host/pics/com.studio.game.png", "com.studio.game", "https://host/pics"},
      {"https://host/pics/nodot", std::nullopt, "https://host/pics"},
      {"no-slash.png", std::nullopt, std::nullopt},
      {"no-slash.png?dl=1", std::nullopt, std::nullopt},  // a direct link needs an address too
      {"", std::nullopt, std::nullopt},
      {"https://host.example/pics/", std::nullopt, "https://host.example/pics"},
      {"https://host/.png", "", "https://host"},  // the empty name, left out of the lists
  };
  for (const auto& c : cases) {
    // The package is what stands between the last slash and the last dot behind it, so the dot in
    // "host.example" doesn't count. The address is the link up to its last slash, or the whole
    // link when it carries "?dl=1".
    EXPECT_EQ(ReaderXMLController::Get_package(c.link, "."), c.package) << c.link;
    EXPECT_EQ(adconfig::download_address_of(c.link), c.address) << c.link;
  }
}

TEST(AdOrderLists, ReplacingOneListKeepsTheOthersInPlace) {
  hs::reset_run_state();
  ReaderXMLController::add_adorderHandler(0, "admob,fb");
  ReaderXMLController::add_adorderHandler(3, "unityad");
  ReaderXMLController::add_adorderHandler(5, "12,22");
  // Replacing list 3 removes its old entry and appends the new ones at the end, now behind list 5,
  // with numbers starting at 0 again. The trailing comma adds an empty token as number 2.
  ReaderXMLController::add_adorderHandler(3, "fb,admob,");

  const auto& list = ReaderXMLController::adorderhandler.get().instance.ad_list;
  std::vector<std::tuple<int, std::string, int>> entries;
  for (const AdOrderData& e : list) entries.emplace_back(e.AdOrder, e.AdOrderName, e.AdNumber);
  const std::vector<std::tuple<int, std::string, int>> expected = {
      {0, "admob", 0}, {0, "fb", 1},    {5, "12", 0}, {5, "22", 1},
      {3, "fb", 0},    {3, "admob", 1}, {3, "", 2}};
  EXPECT_EQ(entries, expected);
}

TEST(AdOrderLists, StartEmptyEveryRun) {
  ReaderXMLController::add_adorderHandler(1, "fb");
  // Empties the table between runs, so the entry just added can't carry over into the next one.
  hs::reset_run_state();
  EXPECT_TRUE(ReaderXMLController::adorderhandler.get().instance.ad_list.empty());
}

}  // namespace
